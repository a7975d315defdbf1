// The module's wiring of the exception dialog: F_Erro is made at the start,
// after the lookup dialogs and before the data module, and its Translate is
// the handler of the module's guarded event handlers.
#include <QPlainTextEdit>
#include <stdexcept>

#include "ErrorsTestSupport.h"
#include "datalayer/Exceptions.h"
#include "errors/TF_Erro.h"
#include "platform/Application.h"
#include "plugin/ExceptionHandler.h"
#include "plugin/ModuleLifecycle.h"

namespace {

class ModuleHandlerTest : public HostDbFixture {};

// The plain message box that stands in for the dialog (before DBSync, and
// for an exception that arrives while the handler is busy) hides passwords
// as the dialog does.
TEST_F(ModuleHandlerTest, ThePlainMessageBoxHidesPasswordsToo)
{
    module::ModuleLifecycle::ensureStarted();
    DataModule_Library->Database1->SetParams({QStringLiteral("USER NAME=zariz"), QStringLiteral("PASSWORD=hostSecret")});
    WindowResponders responders;
    platform::Application& app = platform::Application::instance();
    app.setOnException({});

    app.guard([] { throw Exception(QStringLiteral("antes do DBSync: PASSWORD=abc; senha hostSecret")); });
    app.setOnException([&](const std::exception&) {
        app.guard([] { throw EDatabaseError(QStringLiteral("ocupado: Password = xyz\nhostSecret")); });
    });
    app.guard([] { throw Exception(QStringLiteral("primeira")); });

    EXPECT_EQ(responders.messageBoxes, (QStringList{"antes do DBSync: PASSWORD=********; senha ********",
                                                    "ocupado: Password = ********\n********"}));
    app.setOnException({});
    DataModule_Library->Database1->SetParams({});
}

TEST_F(ModuleHandlerTest, ModuleExceptionsReachF_ErroOtherKindsAPlainBoxTheAbortNothing)
{
    QStringList names;
    for (const module::SharedObject& row : module::moduleSharedObjects())
        names << row.name;
    ASSERT_TRUE(names.contains(QStringLiteral("F_Erro")));
    EXPECT_EQ(names.indexOf(QStringLiteral("F_Erro")) + 1, names.indexOf(QStringLiteral("DataModule_Library")));
    for (const char* lookup : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5"}) {
        if (names.contains(QLatin1String(lookup))) {
            EXPECT_LT(names.indexOf(QLatin1String(lookup)), names.indexOf(QStringLiteral("F_Erro"))) << lookup;
        }
    }

    module::ModuleLifecycle::ensureStarted();
    ASSERT_NE(F_Erro, nullptr);
    DataModule_Library->Database1->SetHandle(handle);
    module::installExceptionHandler();
    WindowResponders responders;
    platform::Application& app = platform::Application::instance();

    // A duplicate key, as each backend words it.
    const QString duplicate = onServer()
                                  ? QStringLiteral("duplicate key value violates unique constraint \"lote_abate_pkey\"")
                                  : QStringLiteral("UNIQUE constraint failed: LOTE_ABATE.ID");
    app.guard([&] { throw EDatabaseError(duplicate); });
    ASSERT_EQ(responders.shown.size(), 1u);
    EXPECT_EQ(responders.shown[0].window, F_Erro);
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("Já existe um registro com estes dados."));

    app.guard([] { throw EAbort(); });
    app.guard([] { throw std::runtime_error("bad cast PASSWORD=abc"); });
    EXPECT_EQ(responders.shown.size(), 1u) << "neither the abort nor a foreign exception opens the dialog";
    EXPECT_EQ(responders.messageBoxes, QStringList{"bad cast PASSWORD=********"});

    module::ModuleLifecycle::exit();
    EXPECT_EQ(F_Erro, nullptr);
    app.guard([] { throw Exception(QStringLiteral("depois do LibExit")); });
    EXPECT_EQ(responders.messageBoxes.last(), QStringLiteral("depois do LibExit"));
    app.setOnException({});
    app.releaseOwnedWidgets();
}

} // namespace
