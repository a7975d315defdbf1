#include "FieldExit.h"

#include <QFocusEvent>
#include <QWidget>

#include "platform/Application.h"

FieldExit::FieldExit(QWidget* control, std::function<void()> handler)
    : QObject(control), handler_(std::move(handler))
{
    control->installEventFilter(this);
}

bool FieldExit::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        // The window as the user met it, complete.
        windowClass_ = control->window()->metaObject();
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !windowTakenApart(*control))
            platform::Application::instance().guard(handler_);
    }
    return false;
}

bool FieldExit::windowTakenApart(const QWidget& control) const
{
    // While a window is destroyed, its own class's part goes first: what is
    // left of it is no longer of the class it had when the field got the
    // focus, and the handler (a method of that class) must not run.
    return windowClass_ && !control.window()->metaObject()->inherits(windowClass_);
}
