#pragma once
// The module's application object: the one place through which every event
// handler of the module runs, the exception handler slot, pending-event
// processing and the terminating flag. The process's QApplication belongs to
// the host; this object only layers the module's own run-time state over it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

class Application : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    static Application& instance();

    // OnException: receives every exception that escapes a guarded handler.
    // An empty handler restores the default (a plain message box).
    void setOnException(ExceptionHandler handler);
    bool hasOnException() const { return static_cast<bool>(onException_); }

    // Hands an exception to the handler. Never throws: a failure inside the
    // handler is shown with a plain message box, and an exception that
    // arrives while the handler is busy gets a plain message box too, unless
    // the handler has opened a NestedHandling scope.
    void handleException(const std::exception& error);

    // Inside this scope, opened by the handler around work whose failures it
    // shows itself (a window it creates), an exception goes to the handler
    // once more; what fails inside that nested call gets a plain box.
    class NestedHandling {
    public:
        NestedHandling();
        ~NestedHandling();
        NestedHandling(const NestedHandling&) = delete;
        NestedHandling& operator=(const NestedHandling&) = delete;

    private:
        bool previous_;
    };

    // Applied to every text a plain message box shows (the module hides
    // passwords with it). None by default.
    using TextFilter = std::function<QString(const QString&)>;
    void setPlainTextFilter(TextFilter filter);
    QString filteredPlainText(const QString& text) const;

    // Runs one event handler so that no exception crosses Qt's event loop:
    // the silent abort is swallowed, everything else goes to handleException.
    void guard(const std::function<void()>& handler);

    void processMessages();

    bool terminated() const { return terminated_; }
    void setTerminated(bool value) { terminated_ = value; }

    // A hidden top-level widget that owns forms the module creates with the
    // application as owner (modeless report windows, shared dialogs). It and
    // its windows are destroyed when the host's QApplication is, or when the
    // module is unloaded before that, whichever comes first.
    QWidget* ownerWidget();
    // Destroys every widget the application owns (used at unload).
    void releaseOwnedWidgets();

private:
    Application();
    ~Application() override;
    void releaseOwnerAtApplicationEnd();
    ExceptionHandler onException_;
    TextFilter plainTextFilter_;
    bool handling_ = false;
    bool nestedAllowed_ = false;
    bool terminated_ = false;
    std::unique_ptr<QWidget> owner_;
};

// The default exception display: a plain critical message box with the text.
void showPlainError(const std::exception& error);

} // namespace platform
