#include "ExceptionHandler.h"

#include "datalayer/Exceptions.h"
#include "errors/SecretRedaction.h"
#include "errors/TF_Erro.h"
#include "platform/Application.h"

namespace module {

void installExceptionHandler()
{
    // The module's own exceptions go to the exception dialog; exceptions of
    // other kinds, and any exception once the dialog is gone (after
    // LibExit), keep the plain message box, without passwords.
    platform::Application::instance().setOnException([](const std::exception& error) {
        const auto* own = dynamic_cast<const Exception*>(&error);
        if (own && F_Erro) {
            F_Erro->Translate(nullptr, *own);
            return;
        }
        platform::showPlainError(Exception(errors::redactSecrets(errors::messageOf(error))));
    });
}

} // namespace module
