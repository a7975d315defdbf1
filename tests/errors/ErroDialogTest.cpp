// The exception message dialog: the text the host database gives for an
// error, the technical information on the clipboard, and the accounting path
// with its inconsistency list and clean-up.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "ErrorsTestSupport.h"
#include "datalayer/Exceptions.h"
#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Application.h"

namespace {

// Drives TF_Erro::Translate against a test host database and checks what the user, the clipboard
// and the database get to see. A message holding the marker CTB_ONLINE sends Translate down the
// accounting path: record the findings, list them, clean up. Other messages are looked up in the
// database and shown in the dialog. Modal windows are answered by the recorders of ErrorsFixture,
// so Translate returns without a user, and the hook set in SetUp samples each window while it is
// up. The order of work is read from the statement log. Some tests call Translate directly, others
// through the application's guard, where a second failure can arrive while the first is being
// handled.
class ErroDialogTest : public ErrorsFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it makes the database, the data module, the statement log and the
        // responders that the lines below use.
        ErrorsFixture::SetUp();
        // A known message whose text for the user spans two lines.
        ownerChange(QStringLiteral("insert into ZARIZ.MENSAGEM_ERRO values (100, 'ORA-00001', "
                                   "'Já existe um registro com estes dados.\r\nVerifique o documento.')"));
        erro = std::make_unique<TF_Erro>();
        // Runs inside Translate, at the moment a window would be shown. The row counts have to be
        // taken here because the accounting path empties the tables before Translate returns.
        responders->onShow = [this](QDialog& window) {
            // Appends one entry per showing of the dialog, so the list's size also tells how often
            // it was shown.
            if (auto* dialog = qobject_cast<TF_Erro*>(&window))
                memoWhenShown << dialog->Memo1->toPlainText();
            if (auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&window)) {
                listRowsWhenShown = list->cxGrid1->model()->rowCount();
                recordedRowsWhenShown = rows("ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO");
                shownList = list;
            }
        };
    }
    void TearDown() override
    {
        // The dialog goes while the data module and the responders still exist; the base tears
        // those down next.
        erro.reset();
        ErrorsFixture::TearDown();
    }
    QString copied()
    {
        // Goes through the menu entry, as a user would. The clipboard belongs to the application
        // and keeps its text until the next copy.
        erro->Copiarinformaestcnicas1->trigger();
        return QGuiApplication::clipboard()->text();
    }
    // An object released with deleteLater lives until its deferred delete event is delivered. No
    // event loop runs between a test's statements, so the events are sent by hand; the null
    // receiver means those of every object.
    static void releasePendingDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TF_Erro> erro;
    QStringList memoWhenShown;
    // -1 means no list was shown, which differs from a list shown with 0 rows.
    int listRowsWhenShown = -1;
    int recordedRowsWhenShown = -1;
    // Turns null by itself when the window is destroyed, so a test can tell a released window from
    // a deleted one.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> shownList;
};

TEST_F(ErroDialogTest, OrdinaryPathShowsTheDatabaseTextAndCopiesTheFivePartsWithCrLf)
{
    // Contains ORA-00001, the fragment stored with the message that SetUp added.
    const QString technical = QStringLiteral("ORA-00001: unique constraint (ZARIZ_PEC.PK_LOTE) violated");
    erro->Translate(nullptr, EDatabaseError(technical));

    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(responders->shown.size(), 1u);
    EXPECT_EQ(responders->shown[0].window, erro.get());
    // The stored text breaks its line with CR LF; the memo keeps a paragraph break and gives it
    // back as a single \n.
    EXPECT_EQ(memoWhenShown, QStringList{"Já existe um registro com estes dados.\nVerifique o documento."});
    EXPECT_EQ(erro->Memo1->document()->blockCount(), 2) << "the database's line break makes two memo lines";
    EXPECT_EQ(log->steps(), QStringList{"mensagem_erro"});
    // A logged statement carries its bound values, expanded in place by SQLite or added after " --
    // " on the server, so the argument can be searched for in its text.
    EXPECT_TRUE(log->statements().filter(dialect(QStringLiteral("\"ZARIZ.PKG_ERRO.MENSAGEM_ERRO\"("))).first().contains(technical))
        << "the exception's message is the function's argument";

    // The parts are a heading, the text shown, an empty line, a second heading and the exception's
    // own message. The memo's \n has become CR LF again, and the last line ends with one too.
    EXPECT_EQ(copied(), QStringLiteral("****** Mensagem Exibida ******\r\n"
                                       "Já existe um registro com estes dados.\r\n"
                                       "Verifique o documento.\r\n"
                                       "\r\n"
                                       "****** Mensagem Técnica ******\r\n") + technical + QStringLiteral("\r\n"));

    // Any kind of exception takes this path; a message the database does not
    // know comes back as it is.
    erro->Translate(nullptr, Exception(QStringLiteral("List index out of bounds (3).")));
    EXPECT_EQ(memoWhenShown.last(), QStringLiteral("List index out of bounds (3)."));
    // The count is of both calls, since nothing cleared the recorder in between.
    EXPECT_EQ(responders->shown.size(), 2u);
}

TEST_F(ErroDialogTest, TheMarkerCountsOnlyInCapitals)
{
    // The marker counts anywhere in the text, at the start or in brackets at the end. ORA-20001
    // alone does not decide: the third case has it with a lower-case marker and gets the ordinary
    // dialog.
    struct Case {
        const char* message;
        bool accounting;
    } cases[] = {
        {"CTB_ONLINE: lançamento sem conta", true},
        {"ORA-20001: falha na contabilização (CTB_ONLINE)", true},
        {"ORA-20001: ctb_online falhou", false},
        {"Ctb_Online", false},
        {"CTB ONLINE", false},
    };
    for (const Case& c : cases) {
        // Without clearing both recorders, a window or a "grava" step left by the previous case
        // would be taken for this one's.
        responders->shown.clear();
        log->clear();
        erro->Translate(nullptr, EDatabaseError(QString::fromUtf8(c.message)));
        // No findings are pending here, so an accounting case shows no window; the "grava" step is
        // what gives that path away.
        EXPECT_EQ(log->steps().contains(QStringLiteral("grava")), c.accounting) << c.message;
        EXPECT_EQ(!responders->shown.empty() && responders->shown[0].window == erro.get(), !c.accounting) << c.message;
    }
}

TEST_F(ErroDialogTest, AccountingPathShowsTheListThenReleasesItAndClearsTheTables)
{
    // An ordinary message first, so that the dialog holds a technical text that the accounting
    // path could wrongly replace.
    erro->Translate(nullptr, EDatabaseError(QStringLiteral("ORA-00001: anterior")));
    const QString before = copied();
    addPending(12, QStringLiteral("2024-05-02"), QStringLiteral("5001"), QStringLiteral("NFE"), QStringLiteral("20001"),
               QStringLiteral("Conta contábil não encontrada."));
    addPending(12, QStringLiteral("2024-05-01"), QStringLiteral("5002"), QStringLiteral("CTE"), QStringLiteral("20002"),
               QStringLiteral("Evento sem contrapartida."));
    // Drops what the first message left, so the counts below belong to the accounting call.
    responders->shown.clear();
    log->clear();

    erro->Translate(nullptr, EDatabaseError(QStringLiteral("ORA-20999: CTB_ONLINE")));

    ASSERT_EQ(responders->shown.size(), 1u) << "the list, never the message dialog";
    EXPECT_EQ(responders->shown[0].name, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    // Two pending findings became two recorded rows, and the list had both while it was on screen.
    EXPECT_EQ(listRowsWhenShown, 2);
    EXPECT_EQ(recordedRowsWhenShown, 2);
    EXPECT_EQ(log->steps(), (QStringList{"grava", "lista", "lista", "zera", "apaga"}))
        << "the list's query opens on creation and again before showing";
    EXPECT_EQ(rows("ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(rows("ZARIZ_FIS.INCONSISTENCIA_PENDENTE"), 0);
    // Translate has already let go of the window, yet the object still exists: its deletion waits
    // for the event sent on the next line.
    ASSERT_FALSE(shownList.isNull()) << "released, destroyed once pending events are handled";
    releasePendingDeletes();
    EXPECT_TRUE(shownList.isNull());
    EXPECT_EQ(copied(), before) << "the technical text stays the one of the last message shown";
}

TEST_F(ErroDialogTest, AccountingPathWithNothingRecordedShowsNothingAndStillCleansUp)
{
    erro->Translate(nullptr, EDatabaseError(QStringLiteral("CTB_ONLINE")));
    EXPECT_TRUE(responders->shown.empty());
    // The list is made and queried twice even with no findings; having no rows is what keeps it
    // from being shown.
    EXPECT_EQ(log->steps(), (QStringList{"grava", "lista", "lista", "zera", "apaga"}));
    releasePendingDeletes();
    // The hook never ran, so shownList was never set. The application's widgets are searched for a
    // leftover list instead.
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(widget), nullptr) << "released";
}

TEST_F(ErroDialogTest, FailuresOnTheAccountingPath)
{
    // The first block fails: no list, no clean-up, the failure leaves the handler.
    ownerChange(QStringLiteral("drop table ZARIZ_FIS.INCONSISTENCIA_PENDENTE"));
    // Translate is called directly, with no guard around it, so the database error comes straight
    // out to the test.
    EXPECT_THROW(erro->Translate(nullptr, EDatabaseError(QStringLiteral("CTB_ONLINE"))), EDatabaseError);
    // The failing statement is logged because it did reach the database; none of the later steps
    // follow it.
    EXPECT_EQ(log->steps(), QStringList{"grava"});
    EXPECT_TRUE(responders->shown.empty());
}

TEST_F(ErroDialogTest, AFailureWhileTheListIsShownStillReleasesItAndCleansUp)
{
    addPending(12, QStringLiteral("2024-05-02"), QStringLiteral("5001"), QStringLiteral("NFE"), QStringLiteral("20001"),
               QStringLiteral("Conta contábil não encontrada."));
    // A copy, not a reference: onShow is replaced on the next line, and a reference would make the
    // new hook call itself.
    const auto showing = responders->onShow;
    responders->onShow = [&](QDialog& window) {
        // SetUp's hook runs before the throw, so shownList is set and the release can be checked
        // at the end.
        showing(window);
        throw Exception(QStringLiteral("falha ao mostrar a lista"));
    };
    try {
        erro->Translate(nullptr, EDatabaseError(QStringLiteral("CTB_ONLINE")));
        // Reached only if Translate swallowed the failure. The try block is used instead of
        // EXPECT_THROW so that the message can be compared as well.
        ADD_FAILURE() << "the failure leaves the handler";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("falha ao mostrar a lista"));
    }
    // The same steps as in a normal showing: clean-up does not depend on how the showing ended.
    EXPECT_EQ(log->steps(), (QStringList{"grava", "lista", "lista", "zera", "apaga"}));
    EXPECT_EQ(rows("ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    releasePendingDeletes();
    EXPECT_TRUE(shownList.isNull());
}

// The accounting path, with Translate as the application's handler: the list
// computes its company and period lines on creation, and a failure there
// reaches the message dialog with the database's wording, not a plain box.
TEST_F(ErroDialogTest, ALookupFailureWhileTheListIsMadeInsideTranslateShowsTheDatabasesWording)
{
    platform::Application& app = platform::Application::instance();
    app.setOnException([this](const std::exception& e) {
        // The cast to a reference throws std::bad_cast for other types, so what reaches this
        // handler must derive from Exception.
        erro->Translate(nullptr, dynamic_cast<const Exception&>(e));
    });
    addPending(12, QStringLiteral("2024-05-02"), QStringLiteral("5001"), QStringLiteral("NFE"), QStringLiteral("20001"),
               QStringLiteral("Conta contábil não encontrada."));
    // With a company selected, creating the list has to look its name up in ZARIZ_FIS.EMPRESA.
    // Dropping that table next makes the lookup fail while the list's own query still works.
    exec(QStringLiteral("select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(12)"));
    ownerChange(QStringLiteral("drop table ZARIZ_FIS.EMPRESA"));
    log->clear();

    app.guard([] { throw EDatabaseError(QStringLiteral("ORA-20999: CTB_ONLINE")); });
    // Taken off before the first ASSERT, which may leave the test early; the handler holds this
    // test's `this`.
    app.setOnException({});

    EXPECT_TRUE(responders->messageBoxes.isEmpty()) << responders->messageBoxes.join(QLatin1Char('|')).toStdString();
    QStringList shownNames;
    for (const ShownWindow& w : responders->shown)
        shownNames << w.name;
    ASSERT_EQ(responders->shown.size(), 2u) << shownNames.join(QLatin1Char(' ')).toStdString() << " "
                                            << log->steps().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(responders->shown[0].window, erro.get()) << "the creation failure, while the list is made";
    EXPECT_EQ(memoWhenShown,
              QStringList{"Um objeto do banco de dados não foi encontrado. Informe o suporte técnico."});
    // The dialog now holds the technical text of the nested failure, which names the dropped
    // table, and not the ORA-20999 message that started it.
    EXPECT_TRUE(erro->InformacoesTecnicas().contains(QStringLiteral("EMPRESA"), Qt::CaseInsensitive));
    EXPECT_EQ(responders->shown[1].name, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    EXPECT_EQ(listRowsWhenShown, 1);
    // The first "lista" is the query on creation, then the nested lookup failure is translated,
    // and then the outer Translate goes on with the second query and the clean-up.
    EXPECT_EQ(log->steps(), (QStringList{"grava", "lista", "mensagem_erro", "lista", "zera", "apaga"}));

    // A failure while that nested message is on screen is not handled a third time.
    responders->onShow = [&](QDialog& window) {
        // Throws just for the message dialog. EMPRESA is still dropped, so the call below again
        // goes from the accounting error to the lookup failure, and this is the third level.
        if (&window == erro.get())
            app.guard([] { throw Exception(QStringLiteral("terceira")); });
    };
    app.setOnException([this](const std::exception& e) {
        erro->Translate(nullptr, dynamic_cast<const Exception&>(e));
    });
    app.guard([] { throw EDatabaseError(QStringLiteral("ORA-20999: CTB_ONLINE")); });
    app.setOnException({});
    EXPECT_EQ(responders->messageBoxes, QStringList{"terceira"});
}

TEST_F(ErroDialogTest, PasswordsNeverReachTheUserTheClipboardOrTheDatabase)
{
    TempDir settingsDir;
    {
        // The inner block matters: QSettings writes the file at the latest when it is destroyed,
        // before anything reads it.
        QSettings ini(settingsDir.file(QStringLiteral("zariz.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/Password"), QStringLiteral("s3nh@Login"));
        ini.setValue(QStringLiteral("Database/RolePassword"), QStringLiteral("Papel#2024"));
    }
    qputenv("ANTEMORTEM_SETTINGS", settingsDir.file(QStringLiteral("zariz.ini")).toUtf8());
    dataModule->Database1->SetParams({QStringLiteral("USER NAME=zariz"), QStringLiteral("PASSWORD=hostSecret")});

    // The secrets come in different shapes: after a key, after a key with spaces around the equals
    // sign, inside quotes, and bare with no key at all. One of them is in neither the settings nor
    // the connection's parameters, so its key is all that marks it.
    const QString technical = QStringLiteral(
        "Falha ao conectar:\nSERVER NAME=prod\nUSER NAME=zariz\nPASSWORD=hostSecret\nROLE PASSWORD = outra coisa\n"
        "SET_ROLE('ZARIZ_USER IDENTIFIED BY \"Papel#2024\"') com s3nh@Login");
    erro->Translate(nullptr, EDatabaseError(technical));
    const QString clipboard = copied();
    // Unset before the checks, so that an early return cannot leave the variable to later tests.
    qunsetenv("ANTEMORTEM_SETTINGS");

    ASSERT_EQ(memoWhenShown.size(), 1);
    for (const QString& secret : {QStringLiteral("hostSecret"), QStringLiteral("Papel#2024"),
                                  QStringLiteral("s3nh@Login"), QStringLiteral("outra coisa")}) {
        EXPECT_FALSE(memoWhenShown[0].contains(secret)) << secret.toStdString();
        EXPECT_FALSE(clipboard.contains(secret)) << secret.toStdString();
        // The lookup sends the message to the database, so the masking has to come before that
        // call and not just before showing.
        EXPECT_FALSE(log->statements().join(QLatin1Char('\n')).contains(secret)) << secret.toStdString();
    }
    // The key and the line stay readable; the value alone gives way to asterisks.
    EXPECT_TRUE(clipboard.contains(QStringLiteral("USER NAME=zariz\r\nPASSWORD=********\r\n"))) << clipboard.toStdString();
}

TEST_F(ErroDialogTest, TheHandlersOwnFailureIsShownPlainlyOnceAndTheHandlerStaysUsable)
{
    platform::Application& app = platform::Application::instance();
    app.setOnException([this](const std::exception& e) {
        erro->Translate(nullptr, dynamic_cast<const Exception&>(e));
    });
    // A failure while the dialog is shown reaches the handler again.
    responders->onShow = [&](QDialog&) { app.guard([] { throw Exception(QStringLiteral("segunda falha")); }); };
    // Makes the lookup inside Translate fail, so the handler itself throws.
    ownerChange(QStringLiteral("drop table ZARIZ.MENSAGEM_ERRO"));

    app.guard([] { throw EDatabaseError(QStringLiteral("primeira falha")); });
    ASSERT_EQ(responders->messageBoxes.size(), 1) << "the translation select failed: one plain message";
    // The box names the missing table: it reports the handler's own failure, not "primeira falha".
    EXPECT_TRUE(responders->messageBoxes[0].contains(QStringLiteral("MENSAGEM_ERRO"), Qt::CaseInsensitive))
        << responders->messageBoxes[0].toStdString();
    EXPECT_TRUE(responders->shown.empty());

    ownerChange(QStringLiteral("create table ZARIZ.MENSAGEM_ERRO (ID_MENSAGEM INTEGER PRIMARY KEY, TRECHO TEXT, MENSAGEM TEXT)"));
    // Dropping the table also dropped its grants, so on the server the workstation's role needs
    // the right to read it again.
    if (onServer())
        ownerExec(QStringLiteral("grant select on ZARIZ.MENSAGEM_ERRO to zariz_user"));
    app.guard([] { throw EDatabaseError(QStringLiteral("terceira falha")); });
    ASSERT_EQ(responders->shown.size(), 1u) << "the handler works again";
    // The first entry is compared with itself; what this checks is that exactly one box was added
    // and that it carries the second failure.
    EXPECT_EQ(responders->messageBoxes, (QStringList{responders->messageBoxes[0], "segunda falha"}))
        << "an exception while the dialog is shown gets a plain message, never the handler again";
    app.setOnException({});
}

// The real modal loop: the memo holds the focus, its menu offers the two
// entries, and Enter closes the dialog.
TEST_F(ErroDialogTest, EnterInTheMemoClosesTheDialog)
{
    // Taking the recorder away lets the dialog run its real modal loop. Translate then blocks
    // until the dialog closes, so the timers below do the user's part from inside that loop.
    errors::ModalResponder recorder = errors::setModalResponder({});
    QStringList seen;
    bool closedByEnter = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits until the dialog is the active modal window; once `seen` is filled, later ticks do
        // nothing.
        if (QApplication::activeModalWidget() != erro.get() || !seen.isEmpty())
            return;
        // Qt reports a focus widget only for an active window, so the dialog is activated before
        // the focus is read.
        erro->activateWindow();
        (void)QTest::qWaitForWindowActive(erro.get());
        seen << (QApplication::focusWidget() == erro->Memo1 ? QStringLiteral("memo") : QStringLiteral("other"));
        for (QAction* action : erro->PopupMenu1->actions())
            seen << action->text();
        QTest::keyClick(erro->Memo1, Qt::Key_Return);
        closedByEnter = !erro->isVisible();
        // If Enter did not close the dialog, it is closed here so that Translate can return and
        // the test fail rather than hang.
        if (erro->isVisible())
            erro->close();
    });
    poll.start();
    // A last resort after five seconds, in case the poll never finds its dialog active.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    erro->Translate(nullptr, EDatabaseError(QStringLiteral("ORA-00001: unique constraint")));
    errors::setModalResponder(recorder);

    EXPECT_EQ(seen, (QStringList{"memo", "Copiar informações técnicas", "Fechar"}));
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(erro->Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
}

} // namespace
