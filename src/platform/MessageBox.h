#pragma once
// The module's one message-box function. Tests install a responder that
// records the box and answers it instead of showing a window; a program
// without windows (the command line) gets the message on standard error.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessageResponder = std::function<MessageResult(const MessageRequest&)>;

MessageResult messageBox(const QString& text, const QString& caption, MessageIcon icon,
                         MessageButtons buttons, QWidget* parent = nullptr);

// Replaces the real dialog; an empty responder restores it. Returns the old one.
MessageResponder setMessageResponder(MessageResponder responder);

} // namespace platform
