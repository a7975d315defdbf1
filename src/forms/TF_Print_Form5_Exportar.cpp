// The report filter base's export operations: a query to a spreadsheet
// (through the spreadsheet application component, or written directly as
// .xlsx), a report to PDF, and the export dialog.
#include "TF_Print_Form5.h"
#include "TF_RelatorioExportar.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "datalayer/Exceptions.h"
#include "export/AutomationExport.h"
#include "export/QueryWorkbook.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "reportengine/Report.h"
#include "workbook/Workbook.h"

namespace {

// These texts hold accented letters as UTF-8 bytes, so they are decoded with QString::fromUtf8
// where they are shown.
const char* const kOverwriteQuestion = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
const char* const kExported = "Relatório exportado com sucesso";
const char* const kExportFinished = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const char* const kExportFailed =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
const char* const kNoSpreadsheetProgram =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!";

// The window a message box centres over: the form itself, or, for the export
// dialog's hidden instance, the window the user works in.
QWidget* messageParent(QWidget* form)
{
    return form->isVisible() ? form : QApplication::activeWindow();
}

void inform(const char* text, QWidget* parent)
{
    platform::messageBox(QString::fromUtf8(text), QStringLiteral("Informação"), platform::MessageIcon::Information,
                         platform::MessageButtons::Ok, messageParent(parent));
}

} // namespace

workbook::Workbook& TF_Print_Form5::XLS()
{
    // Later calls return the same object, which is how exportar_excel2 can ask it for the file
    // name after the export.
    if (!xls_)
        xls_ = std::make_unique<workbook::Workbook>();
    return *xls_;
}

// Returns true without asking when nothing exists at the path. Otherwise just an explicit Yes lets
// the export go on; any other answer makes the caller return with nothing written.
bool TF_Print_Form5::confirmOverwrite(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return platform::messageBox(QString::fromUtf8(kOverwriteQuestion), QStringLiteral("Aviso"),
                                platform::MessageIcon::Warning, platform::MessageButtons::YesNo, messageParent(this))
           == platform::MessageResult::Yes;
}

void TF_Print_Form5::exportar_excel(TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!confirmOverwrite(caminho))
        return;
    // The exception leaves this method for the caller, whereas exportar_excel2 catches the same
    // one and shows a message.
    if (!Q_Registro)
        throw EDatabaseError(QStringLiteral("Não foi informada a consulta a exportar."));
    // Qt stacks override cursors, so this call needs exactly one restore. The inner block ends
    // before inform, which gives the normal cursor back for the message box, and the scope guard
    // restores it as well when the export throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        formsexport::exportByAutomation(*Q_Registro, caminho, NumeroTotalColunas);
    }
    inform(kExported, this);
}

void TF_Print_Form5::exportar_excel2(TQuery* Q_Registro, const QString& caminho)
{
    // The try block also covers the question and the opening of the file, so a std::exception from
    // either ends in the same message as a failed export.
    try {
        if (!Q_Registro)
            throw EDatabaseError(QStringLiteral("Não foi informada a consulta a exportar."));
        formsexport::exportQuery(*Q_Registro, XLS(), caminho);
        const platform::MessageResult answer =
            platform::messageBox(QString::fromUtf8(kExportFinished), QStringLiteral(".:: Processo Concluído ::."),
                                 platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                 messageParent(this));
        // The name comes from the workbook and not from the parameter, so the file opened is the
        // one the workbook reports.
        if (answer == platform::MessageResult::Yes)
            AbrirPlanilha(XLS().fileName());
    } catch (const std::exception&) {
        inform(kExportFailed, this);
    }
}

void TF_Print_Form5::exportar_pdf(reportengine::Report* ppRelatorio, const QString& caminho)
{
    if (!confirmOverwrite(caminho))
        return;
    // Checked before the pointer is used. This exception and those of exportPdf go to the caller,
    // and the success message is reached just when nothing was thrown.
    if (!ppRelatorio)
        throw Exception(QStringLiteral("Não foi informado o relatório a exportar."));
    ppRelatorio->exportPdf(caminho);
    inform(kExported, this);
}

void TF_Print_Form5::exportar_relatorio(TQuery* Q_Registro, reportengine::Report* ppRelatorio,
                                        int NumeroTotalColunas)
{
    // The dialog lives for this call and is deleted even if exec throws, together with the hidden
    // form it owns.
    std::unique_ptr<TF_RelatorioExportar> dialog(
        new TF_RelatorioExportar(platform::Application::instance().ownerWidget()));
    F_RelatorioExportar = dialog.get();
    // The dialog borrows the query and the report, so both must stay alive until exec returns.
    // They are set before exec because the dialog reads them when the user saves.
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    dialog->exec();
}

// Tries two ways to open the file and takes an Exception as the sign that one is not available.
// With no soffice on the PATH, the first attempt throws, the second asks the desktop, and the
// warning appears when that throws too.
void TF_Print_Form5::AbrirPlanilha(const QString& FileName)
{
    try {
        AbrirPlanilhaExcel(FileName);
        return;
    } catch (const Exception&) {
    }
    try {
        AbrirPlanilhaOpenOffice(FileName);
        return;
    } catch (const Exception&) {
    }
    platform::messageBox(QString::fromUtf8(kNoSpreadsheetProgram), QStringLiteral(".:: Advertência ::."),
                         platform::MessageIcon::Warning, platform::MessageButtons::Ok, messageParent(this));
}

void TF_Print_Form5::AbrirPlanilhaExcel(const QString& FileName)
{
    // The spreadsheet program: LibreOffice Calc, when it is on the PATH.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        throw Exception(QStringLiteral("O LibreOffice Calc não está instalado."));
    // The program runs on its own and outlives this one. A true result means that the process
    // started, not that the file was opened. The absolute path keeps the argument independent of
    // the working directory.
    if (!QProcess::startDetached(soffice, {QStringLiteral("--calc"), QFileInfo(FileName).absoluteFilePath()}))
        throw Exception(QStringLiteral("O LibreOffice Calc não pôde ser iniciado."));
}

void TF_Print_Form5::AbrirPlanilhaOpenOffice(const QString& FileName)
{
    // The program the desktop associates with the file.
    if (!platform::openDocument(FileName))
        throw Exception(QStringLiteral("O programa associado à planilha não pôde ser iniciado."));
}
