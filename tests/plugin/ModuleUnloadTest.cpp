// The host ends and unloads the module while a modeless report window of the
// module is still open: the window goes with the module, and the host's
// application carries on without touching the unloaded code.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "LoadedModule.h"

namespace {

QWidget* reportWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RAnteMortemV3"))
            return w;
    return nullptr;
}

class ModuleUnloadTest : public HostDbFixture {};

TEST_F(ModuleUnloadTest, AnOpenModelessReportWindowClosesWithTheModule)
{
    // The window is left with the focus in a field whose exit handler would
    // run when the focus moves, and with text typed into it.
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "typing in the company field" : "just shown");
        LoadedModule module;
        module.dbSync(kHostValue1, handle, kHostValue3);
        module.exFRAnteMortemV3(kHostValue1, 0);
        QPointer<QWidget> window = reportWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        if (typing) {
            auto* company = window->findChild<QLineEdit*>(QStringLiteral("edEmpresa"));
            ASSERT_TRUE(company);
            company->setFocus();
            QTest::keyClicks(company, QStringLiteral("2"));
        }

        EXPECT_TRUE(module.unload()) << "the library leaves the process";
        EXPECT_TRUE(window.isNull()) << "the window is destroyed with the module";
        EXPECT_EQ(reportWindow(), nullptr);
        EXPECT_EQ(LoadedModule::applicationWindow(), nullptr);

        // The host goes on: events, a window of its own, painting.
        QWidget hostWindow;
        hostWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hostWindow));
        QApplication::processEvents();
        QTest::qWait(50);
    }
}

} // namespace
