#pragma once
// The host program's main window: what the session is connected to, and the
// module's report in the menu (modal, or in a window of its own), and the
// export of the report's rows and the preview of its notice.
#include <QDate>
#include <QMainWindow>
#include <functional>
#include <memory>

namespace Ui {
class HostWindow;
}

namespace host {

class ModuleLibrary;

struct SessionSummary {
    QString databaseFolder;
    qint64 company = 0;
    QString companyName;
    int language = 1;
    QString moduleFile;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(ModuleLibrary& module, const SessionSummary& summary, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Opens the module's report window, as the menu does; what the module
    // throws is shown in a message box.
    void showReport(bool modal);
    // Shows the notice of a slaughter date and company (0: all) in the
    // module's preview window; what the module throws is shown as above.
    void showPreview(const QDate& dataAbate, qint64 company);
    // Asks for the date and the company, then shows the preview.
    void askPreview();
    // Opens the module's export dialog for the ante-mortem rows of the
    // session's company and that slaughter date, as the menu does after
    // asking for the date.
    void exportReport(const QDate& slaughterDate);

private:
    void runModule(const std::function<void()>& call);

    std::unique_ptr<Ui::HostWindow> ui_;
    ModuleLibrary& module_;
    qint64 company_ = 0;
};

} // namespace host
