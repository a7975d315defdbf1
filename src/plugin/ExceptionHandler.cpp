#include "ExceptionHandler.h"

#include "platform/Application.h"

namespace module {

void installExceptionHandler()
{
    // Until the exception dialog F_Erro is part of the module, exceptions are
    // shown with the application object's plain message box. With it, this
    // becomes: setOnException([](const std::exception& e) { F_Erro->Translate(e); }).
    platform::Application::instance().setOnException({});
}

} // namespace module
