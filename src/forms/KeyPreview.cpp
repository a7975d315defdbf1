#include "KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/Application.h"

namespace {

QChar characterOf(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QChar(13);
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return QChar(); // focus keys belong to the window, as dialog keys do
    const QString text = event.text();
    return text.isEmpty() ? QChar() : text.front();
}

} // namespace

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), form_(form), handler_(std::move(handler))
{
    setObjectName(QStringLiteral("KeyPreview"));
    // Key events reach the focused control directly; only an application
    // filter sees them before the control does.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != form_)
        return false;
    // A key the control ignores travels on to its parents; the form looks
    // at it once, on its way to the active control (or to the form itself
    // when no control has the focus).
    QWidget* active = form_->focusWidget();
    if (target != (active ? active : form_))
        return false;

    QChar key = characterOf(*static_cast<QKeyEvent*>(event));
    if (key.isNull())
        return false;
    platform::Application::instance().guard([&] { handler_(form_, key); });
    return key.isNull();
}
