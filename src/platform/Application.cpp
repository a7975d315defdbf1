#include "Application.h"
#include "MessageBox.h"
#include "datalayer/Exceptions.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform {

Application::Application() = default;

Application::~Application()
{
    // Widgets may only be destroyed while an application object exists. When
    // the library is unloaded after the host's QApplication is gone (at the
    // process's exit), the windows are left to the operating system.
    if (!QCoreApplication::instance())
        static_cast<void>(owner_.release());
}

Application& Application::instance()
{
    static Application app;
    return app;
}

void Application::setOnException(ExceptionHandler handler)
{
    onException_ = std::move(handler);
}

static QString messageOf(const std::exception& error)
{
    if (auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

void showPlainError(const std::exception& error)
{
    messageBox(messageOf(error), QStringLiteral("Erro"), MessageIcon::Error, MessageButtons::Ok);
}

void Application::handleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    if (handling_ || !onException_) {
        showPlainError(error);
        return;
    }
    handling_ = true;
    try {
        onException_(error);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
        showPlainError(inner);
    } catch (...) {
        showPlainError(Exception(QStringLiteral("Erro desconhecido.")));
    }
    handling_ = false;
}

void Application::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(Exception(QStringLiteral("Erro desconhecido.")));
    }
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QWidget* Application::ownerWidget()
{
    if (!owner_) {
        owner_ = std::make_unique<QWidget>();
        owner_->setObjectName(QStringLiteral("Application"));
    }
    return owner_.get();
}

void Application::releaseOwnedWidgets()
{
    owner_.reset();
}

} // namespace platform
