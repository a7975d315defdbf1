#include "FieldExit.h"

#include <QFocusEvent>
#include <QWidget>

#include "platform/Application.h"

FieldExit::FieldExit(QWidget* control, std::function<void()> handler)
    : QObject(control), handler_(std::move(handler))
{
    control->installEventFilter(this);
}

bool FieldExit::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            platform::Application::instance().guard(handler_);
    }
    return false;
}
