#include "MessageBox.h"

#include <QMessageBox>

#include "WindowPlacement.h"

namespace platform {

namespace {
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}
} // namespace

MessageResult messageBox(const QString& text, const QString& caption, MessageIcon icon,
                         MessageButtons buttons, QWidget* parent)
{
    if (responder())
        return responder()({text, caption, icon, buttons});
    // Centred over the window that asked, when it is shown; over the screen
    // when it is not (a form that is never shown, the hidden owner).
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), shownOwnerWindow(parent));
    switch (box.exec()) {
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    default: return MessageResult::Ok;
    }
}

MessageResponder setMessageResponder(MessageResponder r)
{
    MessageResponder old = std::move(responder());
    responder() = std::move(r);
    return old;
}

} // namespace platform
