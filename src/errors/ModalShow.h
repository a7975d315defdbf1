#pragma once
// The one way the error windows are shown modally. Tests install a responder
// that looks at the window and answers it instead of running its modal loop.
#include <functional>

class QDialog;

namespace errors {

using ModalResponder = std::function<int(QDialog& window)>;

// Runs the window's modal loop and returns its result.
int showModal(QDialog& window);

// Replaces the modal loop; an empty responder restores it. Returns the old one.
ModalResponder setModalResponder(ModalResponder responder);

} // namespace errors
