#include "Application.h"
#include "MessageBox.h"
#include "datalayer/Exceptions.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform {

namespace {

// Run by the host's QApplication while it is destroyed, when widgets can
// still be: the windows the module's application object owns go then.
void releaseOwnedWidgetsAtApplicationEnd()
{
    Application::instance().releaseOwnedWidgets();
}

} // namespace

Application::Application() = default;

Application::~Application()
{
    // Unloaded while the host's QApplication lives: the windows go now, and
    // the QApplication must not call into the unloaded code later.
    if (QCoreApplication::instance()) {
        qRemovePostRoutine(&releaseOwnedWidgetsAtApplicationEnd);
        return;
    }
    // Widgets may only be destroyed while an application object exists; had
    // the owner been made without one, its windows are left to the system.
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

void Application::releaseOwnerAtApplicationEnd()
{
    qRemovePostRoutine(&releaseOwnedWidgetsAtApplicationEnd);
    qAddPostRoutine(&releaseOwnedWidgetsAtApplicationEnd);
}

void Application::releaseOwnedWidgets()
{
    owner_.reset();
}

} // namespace platform
