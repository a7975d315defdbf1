#pragma once
// Watches the modal windows that a call into the module opens, so a test
// never waits inside exec(): every message box is answered with its default
// button (its text and icon noted), and the first window of a given object
// name that comes up modal gets the test's action, once it is ready for it
// (when the test says), and is then closed. Two
// timers, since a timer's slot does not run again while it waits inside a
// nested event loop (the action may open a message box).
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalWatch {
public:
    explicit ModalWatch(QString windowName, std::function<void(QWidget&)> action = {},
                        std::function<bool(QWidget&)> ready = {})
        : windowName_(std::move(windowName)), action_(std::move(action)), ready_(std::move(ready))
    {
        boxes_.setInterval(10);
        QObject::connect(&boxes_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == lastBox_)
                return;
            lastBox_ = box;
            messages << box->text();
            icons << box->icon();
            box->done(QMessageBox::Ok);
        });
        windows_.setInterval(10);
        QObject::connect(&windows_, &QTimer::timeout, [this] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || window->objectName() != windowName_ || window == lastWindow_)
                return;
            if (ready_ && !ready_(*window))
                return;
            lastWindow_ = window;
            ++shown;
            if (action_)
                action_(*window);
            if (window->isVisible())
                window->close();
        });
        boxes_.start();
        windows_.start();
    }

    QStringList messages;
    QList<QMessageBox::Icon> icons;
    int shown = 0; // times the named window came up modal

private:
    QString windowName_;
    std::function<void(QWidget&)> action_;
    std::function<bool(QWidget&)> ready_;
    QTimer boxes_;
    QTimer windows_;
    QPointer<QWidget> lastBox_;
    QPointer<QWidget> lastWindow_;
};

// The module's report windows that exist now, shown or not.
inline QList<QWidget*> reportWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("F_RAnteMortemV3"))
            found << w;
    return found;
}
