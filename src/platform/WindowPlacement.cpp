#include "WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// The frame of a shown top-level window around its client area (none
// without a window manager).
QMargins frameOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame the window manager will give a new window: that of the owner, or
// of any shown top-level window of the application.
QMargins expectedFrame(const QWidget* owner, const QWidget& window)
{
    if (owner)
        return frameOf(*owner);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !other->isMinimized() && other->windowType() != Qt::Popup
            && other->windowType() != Qt::ToolTip)
            return frameOf(*other);
    return {};
}

QScreen* screenFor(const QWidget* owner)
{
    if (owner && owner->screen())
        return owner->screen();
    if (QScreen* underCursor = QGuiApplication::screenAt(QCursor::pos()))
        return underCursor;
    return QGuiApplication::primaryScreen();
}

} // namespace

QWidget* shownOwnerWindow(QWidget* parent)
{
    for (QWidget* w = parent ? parent->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

void centreOverOwner(QWidget& window, QWidget* parent)
{
    QWidget* owner = shownOwnerWindow(parent);
    if (owner == &window)
        owner = shownOwnerWindow(window.parentWidget());
    QScreen* screen = screenFor(owner);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect over = owner ? owner->frameGeometry() : area;
    const QMargins frame = expectedFrame(owner, window);
    const QSize outer = window.size().grownBy(frame);
    QPoint topLeft = over.center() - QPoint(outer.width() / 2, outer.height() / 2) + QPoint(1, 1);
    // Inside the work area, the title bar first.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    // move() places the frame's corner of a window that has one.
    window.move(topLeft);
}

void centreOverOwner(QWidget& window)
{
    centreOverOwner(window, window.parentWidget());
}

} // namespace platform
