#pragma once
// Helpers shared by the window tests of the form framework and the lookup dialog.
#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <ostream>

#include "datalayer/Exceptions.h"
#include "platform/Application.h"

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (value.isNull())
        *out << "Null";
    else
        *out << value.typeName() << ' ' << value.toString().toStdString();
}

// Processes events until `condition` holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Shows a window and waits until it is the active one, so that focus and
// shortcuts behave as for a user.
inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Collects the messages of the exceptions that reach the application's
// handler while it lives.
class ExceptionRecorder {
public:
    ExceptionRecorder()
    {
        platform::Application::instance().setOnException([this](const std::exception& error) {
            auto* own = dynamic_cast<const Exception*>(&error);
            messages << (own ? own->message() : QString::fromLocal8Bit(error.what()));
        });
    }
    ~ExceptionRecorder() { platform::Application::instance().setOnException({}); }
    QStringList messages;
};

// Runs `interact` once the modal window `isShown` reports has come up, then
// makes sure no modal window is left open (a failed expectation must not
// leave the test waiting inside exec()).
inline void whenModalShows(const std::function<QWidget*()>& isShown, std::function<void(QWidget&)> interact)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, isShown, interact, started] {
        QWidget* window = isShown();
        if (window && window->isVisible() && QApplication::activeModalWidget() == window) {
            poll->stop();
            poll->deleteLater();
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window);
            interact(*window);
            if (window->isVisible() && QApplication::activeModalWidget() == window)
                QTimer::singleShot(0, window, [window] { window->close(); });
        } else if (started->elapsed() > 5000) {
            poll->stop();
            poll->deleteLater();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    poll->start();
}
