// The module's application object as the guard of every event handler: no
// exception crosses Qt's event loop, the silent abort shows nothing.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "datalayer/Exceptions.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

namespace {

// Checks what Application::guard does with exceptions thrown by the code it runs. The fixture
// installs a message responder that records each text and answers Ok, so no real box opens and a
// test can see whether one would have. Exceptions go to the handler set with setOnException, or
// become a message when there is none or when it throws itself. Both hooks sit outside the fixture
// and outlast a test, so TearDown puts them back.
class ApplicationGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            shown << request.text;
            return platform::MessageResult::Ok;
        });
    }
    void TearDown() override
    {
        // The handler set by a test may refer to that test's local variables, so it must not stay
        // installed.
        platform::Application::instance().setOnException({});
        platform::setMessageResponder(previous);
    }
    platform::MessageResponder previous;
    QStringList shown;
};

TEST_F(ApplicationGuardTest, HandlerExceptionsGoToOnExceptionAndTheAbortIsSwallowed)
{
    platform::Application& app = platform::Application::instance();
    QStringList handled;
    app.setOnException([&](const std::exception& e) {
        // The module's own exceptions carry their text as a QString; for others just what() is
        // available.
        const auto* own = dynamic_cast<const Exception*>(&e);
        handled << (own ? own->message() : QString::fromLatin1(e.what()));
    });

    // A click handler that fails, run from Qt's event delivery.
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        // The guard sits inside the slot, so the exception is caught before it could reach Qt's
        // event delivery.
        app.guard([&] {
            // Counted before throwing, so each click picks a different failure: first a database
            // error, then the silent abort, then a plain standard exception.
            ++clicks;
            if (clicks == 1)
                throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
            if (clicks == 2)
                throw EAbort();
            throw std::runtime_error("plain failure");
        });
    });
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);

    EXPECT_EQ(clicks, 3) << "the event loop keeps delivering";
    // Three clicks give two entries: EAbort never reaches the handler, and the check below shows
    // that it opens no message either.
    EXPECT_EQ(handled, (QStringList{"ORA-00942: table or view does not exist", "plain failure"}));
    EXPECT_TRUE(shown.isEmpty());

    app.setOnException([](const std::exception&) { throw Exception(QStringLiteral("handler failed")); });
    app.guard([] { throw Exception(QStringLiteral("first")); });
    // The text shown is that of the exception the handler threw; the original "first" is not
    // shown.
    EXPECT_EQ(shown, QStringList{"handler failed"}) << "a failing handler falls back to a plain message";

    app.setOnException({});
    app.guard([] { throw Exception(QStringLiteral("no handler")); });
    // Without a handler, guard itself shows the exception's text as a message.
    EXPECT_EQ(shown.last(), QStringLiteral("no handler"));
}

} // namespace
