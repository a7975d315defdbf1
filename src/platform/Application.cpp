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
    messageBox(Application::instance().filteredPlainText(messageOf(error)), QStringLiteral("Erro"), MessageIcon::Error,
               MessageButtons::Ok);
}

void Application::setPlainTextFilter(TextFilter filter)
{
    plainTextFilter_ = std::move(filter);
}

QString Application::filteredPlainText(const QString& text) const
{
    if (!plainTextFilter_)
        return text;
    try {
        return plainTextFilter_(text);
    } catch (...) {
        // Nothing of a text that could not be checked is shown.
        return QStringLiteral("Erro ao preparar a mensagem.");
    }
}

Application::NestedHandling::NestedHandling() : previous_(instance().nestedAllowed_)
{
    instance().nestedAllowed_ = instance().handling_;
}

Application::NestedHandling::~NestedHandling()
{
    instance().nestedAllowed_ = previous_;
}

void Application::handleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    if ((handling_ && !nestedAllowed_) || !onException_) {
        showPlainError(error);
        return;
    }
    const bool outerHandling = handling_;
    const bool outerNested = nestedAllowed_;
    handling_ = true;
    nestedAllowed_ = false;
    try {
        onException_(error);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
        showPlainError(inner);
    } catch (...) {
        showPlainError(Exception(QStringLiteral("Erro desconhecido.")));
    }
    handling_ = outerHandling;
    nestedAllowed_ = outerNested;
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
