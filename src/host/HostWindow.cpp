#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "ui_HostWindow.h"

#include <QMessageBox>

#include "datalayer/Exceptions.h"

namespace host {

namespace {

QString languageName(int language)
{
    static const char* const names[] = {"Português", "Español", "English"};
    return language >= 1 && language <= 3 ? QString::fromUtf8(names[language - 1]) : QString();
}

} // namespace

HostWindow::HostWindow(ModuleLibrary& module, const SessionSummary& summary, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::HostWindow>()), module_(module)
{
    ui_->setupUi(this);
    ui_->lblBaseDeDados->setText(summary.databaseFolder);
    ui_->lblEmpresa->setText(QStringLiteral("%1 - %2").arg(summary.company).arg(summary.companyName));
    ui_->lblIdioma->setText(QStringLiteral("%1 (%2)").arg(summary.language).arg(languageName(summary.language)));
    ui_->lblModulo->setText(summary.moduleFile);

    connect(ui_->actionSair, &QAction::triggered, this, &QWidget::close);
    connect(ui_->actionAnteMortem, &QAction::triggered, this, [this] { showReport(true); });
    connect(ui_->actionAnteMortemNaoModal, &QAction::triggered, this, [this] { showReport(false); });
    ui_->statusBar->showMessage(QStringLiteral("Módulo carregado."));
}

HostWindow::~HostWindow() = default;

void HostWindow::showReport(bool modal)
{
    // Nothing the module throws may cross the event loop.
    try {
        module_.showReport(modal);
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), error.message());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, QStringLiteral("Erro"), QString::fromLocal8Bit(error.what()));
    }
}

} // namespace host
