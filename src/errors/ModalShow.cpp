#include "ModalShow.h"

#include <QDialog>

namespace errors {

namespace {
ModalResponder& responder()
{
    static ModalResponder r;
    return r;
}
} // namespace

int showModal(QDialog& window)
{
    if (responder())
        return responder()(window);
    return window.exec();
}

ModalResponder setModalResponder(ModalResponder r)
{
    ModalResponder old = std::move(responder());
    responder() = std::move(r);
    return old;
}

} // namespace errors
