/*
 * Runs the report window launcher against a probe window, fixed clocks and a responder that
 * records message requests in place of a user answering them. The fixture zeroes the probe's show
 * counter and installs the responder before a test, then restores the old responder and frees the
 * windows left with the application object. From the counter, the recorded messages and the
 * guarded pointer F_Report the tests tell apart three outcomes: window shown, warning instead, or
 * exception. The clock comparison behind that choice is first tested alone.
 */
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include "datalayer/Exceptions.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "plugin/ReportWindowLauncher.h"

namespace {

using module::Clocks;

TEST(ServerClockCheckTest, AllowsAtMostThreeHoursEitherWay)
{
    // TDateTime counts in days, so three hours are 3 / 24 = 0.125. That fraction is exact in
    // binary, which keeps the two cases at exactly three hours on the boundary and not a rounding
    // error beside it.
    const double local = 46371.5; // 2026-12-15 12:00
    const double minute = 1.0 / 1440;
    struct Case {
        const char* label;
        double server;
        bool agree;
    } cases[] = {
        {"same time", local, true},
        {"exactly 3 h ahead", local + 0.125, true},
        {"exactly 3 h behind", local - 0.125, true},
        {"3 h 1 min ahead", local + 0.125 + minute, false},
        {"3 h 1 min behind", local - 0.125 - minute, false},
        {"a day behind", local - 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module::clocksAgree(TDateTime(c.server), TDateTime(local)), c.agree) << c.label;
}

// A report window that notes being shown and closes itself when modal.
class ProbeWindow : public QDialog {
public:
    explicit ProbeWindow(QWidget* owner) : QDialog(owner) {}
    int shown = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shown;
        ++showCount();
        QDialog::showEvent(event);
        // A modal probe has nobody to close it. The zero timer leaves accept() to the event loop,
        // after this show event has finished.
        if (isModal())
            QTimer::singleShot(0, this, &QDialog::accept);
    }

public:
    // Static, because a modal window is already freed when the test looks at the count.
    static int& showCount()
    {
        static int n = 0;
        return n;
    }
};

class ReportWindowLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProbeWindow::showCount() = 0;
        // The responder captures the fixture, so it must not stay installed after the test.
        previous = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            messages.push_back(request);
            return platform::MessageResult::Ok;
        });
    }
    void TearDown() override
    {
        platform::setMessageResponder(previous);
        // Modeless windows belong to the application object and would otherwise live on into the
        // next test.
        platform::Application::instance().releaseOwnedWidgets();
    }
    static Clocks clocks(double serverOffsetDays)
    {
        // The server's clock comes first, the local one second and fixed at noon: an offset of
        // 0.125 puts the server at 15:00.
        return {[serverOffsetDays] { return TDateTime(46371.5 + serverOffsetDays); }, [] { return TDateTime(46371.5); }};
    }

    std::vector<platform::MessageRequest> messages;
    platform::MessageResponder previous;
    QPointer<ProbeWindow> F_Report;
};

TEST_F(ReportWindowLauncherTest, ModalWindowIsShownWhenTheClocksAgreeAndFreedAfterwards)
{
    module::createAndShowReportWindow(F_Report, true, clocks(0.125));
    EXPECT_EQ(ProbeWindow::showCount(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(F_Report.isNull()) << "the modal window is freed before the call returns";
}

TEST_F(ReportWindowLauncherTest, ModalWindowIsReplacedByAWarningWhenTheClocksDisagree)
{
    // 181 minutes ahead, then 181 behind: one minute past the limit on each side.
    for (double offset : {0.125 + 1.0 / 1440, -0.125 - 1.0 / 1440}) {
        messages.clear();
        module::createAndShowReportWindow(F_Report, true, clocks(offset));
        EXPECT_EQ(ProbeWindow::showCount(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
        EXPECT_TRUE(F_Report.isNull());
    }
}

TEST_F(ReportWindowLauncherTest, ModelessWindowsStayWithTheApplicationObjectWhateverTheClocks)
{
    module::createAndShowReportWindow(F_Report, false, clocks(2));
    // The second call overwrites F_Report, so the first window needs a guard of its own.
    QPointer<ProbeWindow> first = F_Report;
    module::createAndShowReportWindow(F_Report, false, clocks(-2));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(F_Report.isNull());
    EXPECT_NE(first, F_Report) << "each call makes its own window";
    EXPECT_TRUE(first->isVisible() && F_Report->isVisible());
    EXPECT_EQ(F_Report->parent(), platform::Application::instance().ownerWidget());
    EXPECT_TRUE(messages.empty());
    F_Report->close();
    EXPECT_FALSE(F_Report.isNull()) << "closing only hides it";
}

TEST_F(ReportWindowLauncherTest, UnreadableServerClockFailsBeforeAnythingIsShown)
{
    for (bool modal : {true, false}) {
        // The server's clock is read for modeless windows too, so both kinds fail here, although
        // only a modal one depends on the comparison.
        const Clocks failing{[]() -> TDateTime { throw EDatabaseError(QStringLiteral("no connection")); },
                             [] { return TDateTime(46371.5); }};
        EXPECT_THROW(module::createAndShowReportWindow(F_Report, modal, failing), EDatabaseError);
        EXPECT_EQ(ProbeWindow::showCount(), 0);
        EXPECT_TRUE(F_Report.isNull()) << "the window, never shown, is freed";
    }
}

} // namespace
