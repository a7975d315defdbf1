#pragma once
// A field's exit event: runs a handler when the keyboard focus leaves a
// control for another control of its window, or for none (a report button
// takes the focus away before it runs). Switching to another window or
// opening a pop-up menu is no exit, and neither is the focus leaving while
// the window is taken apart (the handler's window is gone by then). The
// handler runs through the application's guard.
#include <QObject>
#include <functional>

class QWidget;

class FieldExit : public QObject {
    Q_OBJECT
public:
    // Owned by `control`.
    FieldExit(QWidget* control, std::function<void()> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowTakenApart(const QWidget& control) const;

    std::function<void()> handler_;
    const QMetaObject* windowClass_ = nullptr;
};

// Convenience: `handler` runs on every exit from `control`.
inline FieldExit* onExit(QWidget* control, std::function<void()> handler)
{
    return new FieldExit(control, std::move(handler));
}
