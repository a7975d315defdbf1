#include "MessageBox.h"

#include <cstdio>

namespace platform {

namespace detail {
// Shows the box as a window. Defined beside the windows (MessageWindow.cpp)
// and linked only into programs that have them (see the forms library): a
// program without windows does not load Qt's widgets at all.
[[gnu::weak]] MessageResult showMessageWindow(const MessageRequest& request, QWidget* parent);
} // namespace detail

namespace {
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}
} // namespace

MessageResult messageBox(const QString& text, const QString& caption, MessageIcon icon,
                         MessageButtons buttons, QWidget* parent)
{
    const MessageRequest request{text, caption, icon, buttons};
    if (responder())
        return responder()(request);
    if (detail::showMessageWindow)
        return detail::showMessageWindow(request, parent);
    // No windows in this program: the message goes to standard error.
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return MessageResult::Ok;
}

MessageResponder setMessageResponder(MessageResponder r)
{
    MessageResponder old = std::move(responder());
    responder() = std::move(r);
    return old;
}

} // namespace platform
