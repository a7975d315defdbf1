#pragma once
// Where the module's windows and messages open: centred over the window that
// owns them, or over the screen's work area when no owner is shown (the
// module's forms belong to a hidden application window, and a form that is
// never shown may still raise a message). The same with and without a window
// manager: the frame a manager adds is taken from a window already shown.
class QWidget;

namespace platform {

// The nearest shown window among `parent` and the windows that own it;
// null when none of them is shown.
QWidget* shownOwnerWindow(QWidget* parent);

// Moves `window`, not yet shown and at the size it opens with, so that its
// frame is centred over the shown owner among `parent` and its owners, or
// over the work area of the screen, and kept inside that work area.
void centreOverOwner(QWidget& window, QWidget* parent);

// The same with the window's own parent as the owner.
void centreOverOwner(QWidget& window);

} // namespace platform
