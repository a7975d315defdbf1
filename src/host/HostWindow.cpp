/*
 * Shows what the session is connected to and offers the module's report, preview and export from
 * the menu. Menu actions lead to the public methods, directly or after a small dialog has asked
 * for the missing values, and those methods call the ModuleLibrary. Exceptions from the module end
 * in a message box, so the window stays usable after a failed call. The window keeps a reference
 * to the library, which therefore has to outlive it.
 */
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ui_HostWindow.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <optional>

#include "datalayer/Exceptions.h"

namespace host {

namespace {

QString languageName(int language)
{
    // The index is the language number less 1: 2 gives "Español". A number outside 1 to 3 gives an
    // empty name.
    static const char* const names[] = {"Português", "Español", "English"};
    return language >= 1 && language <= 3 ? QString::fromUtf8(names[language - 1]) : QString();
}

// Asks for the slaughter date whose rows are exported.
std::optional<QDate> askSlaughterDate(QWidget* parent)
{
    // The dialog lives on the stack and owns the widgets created below, so they disappear with it
    // on either return.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Exportar Ante Mortem"));
    auto* form = new QFormLayout(&dialog);
    auto* date = new QDateEdit(QDate::currentDate(), &dialog);
    date->setObjectName(QStringLiteral("edDataAbate"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    form->addRow(QStringLiteral("Data de abate:"), date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel, Escape and closing the dialog all come back as no date, and the caller then exports
    // nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return date->date();
}

} // namespace

HostWindow::HostWindow(ModuleLibrary& module, const SessionSummary& summary, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::HostWindow>()), module_(module), company_(summary.company)
{
    // Creates the labels, actions and menus used below, so it has to run first.
    ui_->setupUi(this);
    ui_->lblBaseDeDados->setText(summary.databaseFolder);
    ui_->lblEmpresa->setText(QStringLiteral("%1 - %2").arg(summary.company).arg(summary.companyName));
    ui_->lblIdioma->setText(QStringLiteral("%1 (%2)").arg(summary.language).arg(languageName(summary.language)));
    ui_->lblModulo->setText(summary.moduleFile);

    connect(ui_->actionSair, &QAction::triggered, this, &QWidget::close);
    connect(ui_->actionAnteMortem, &QAction::triggered, this, [this] { showReport(true); });
    connect(ui_->actionAnteMortemNaoModal, &QAction::triggered, this, [this] { showReport(false); });
    connect(ui_->actionAnteMortemVisualizacao, &QAction::triggered, this, &HostWindow::askPreview);
    // The preview and export entry points are optional in a module; without one, its menu entry
    // stays visible but greyed out.
    ui_->actionAnteMortemVisualizacao->setEnabled(module.canPreview());
    QAction* exportar = ui_->menuRelatorios->addAction(QStringLiteral("E&xportar Ante Mortem..."));
    exportar->setObjectName(QStringLiteral("actionExportarAnteMortem"));
    exportar->setEnabled(module_.canExport());
    // The cancelled dialog is an empty optional, so the export starts after an accepted date
    // alone.
    connect(exportar, &QAction::triggered, this, [this] {
        if (const std::optional<QDate> date = askSlaughterDate(this))
            exportReport(*date);
    });
    ui_->statusBar->showMessage(QStringLiteral("Módulo carregado."));
}

// Defined here because the unique_ptr needs the complete Ui::HostWindow to delete it, and the
// header just declares that class.
HostWindow::~HostWindow() = default;

void HostWindow::showReport(bool modal)
{
    // Capturing by reference works because runModule makes the call before it returns.
    runModule([&] { module_.showReport(modal); });
}

void HostWindow::showPreview(const QDate& dataAbate, qint64 company)
{
    runModule([&] { module_.showPreview(dataAbate, company); });
}

void HostWindow::askPreview()
{
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("PreviewRequest"));
    ask.setWindowTitle(QStringLiteral("Relatório Ante Mortem - Visualização"));
    auto* form = new QFormLayout(&ask);
    auto* date = new QDateEdit(QDate::currentDate(), &ask);
    date->setObjectName(QStringLiteral("edDataAbate"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    auto* company = new QSpinBox(&ask);
    company->setObjectName(QStringLiteral("edEmpresa"));
    company->setRange(0, 999999);
    // The spin box shows this text in place of its minimum, so 0, which stands for all companies,
    // reads "0 - Todas".
    company->setSpecialValueText(QStringLiteral("0 - Todas"));
    // The session's company is just the starting value; the user may pick another one, unlike in
    // exportReport.
    company->setValue(static_cast<int>(company_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    form->addRow(QStringLiteral("Data de abate:"), date);
    form->addRow(QStringLiteral("Empresa:"), company);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    // The fields are read while the dialog still exists; it is hidden by now, but destroyed at the
    // end of this method.
    if (ask.exec() == QDialog::Accepted)
        showPreview(date->date(), company->value());
}

// Runs one module call and shows what it throws as an error box. Exception comes first because its
// message is already a QString, while the what() of other exceptions is bytes to be decoded.
// Something thrown that is neither kind passes through.
void HostWindow::runModule(const std::function<void()>& call)
{
    // Nothing the module throws may cross the event loop.
    try {
        call();
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), error.message());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromLocal8Bit(error.what()));
    }
}

void HostWindow::exportReport(const QDate& slaughterDate)
{
    try {
        // The company is the one the window was opened with, and the order argument is fixed at 0.
        module_.exportReport(company_, slaughterDate, 0);
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), error.message());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromLocal8Bit(error.what()));
    }
}

} // namespace host
