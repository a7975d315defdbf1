#pragma once
// Base of every report filter window: the tool bar with the report buttons
// (B_Visualiza, B_Imprime; B_Exportar and B_Envia hidden placeholders) and
// B_Sair, the guard around the two report buttons, the printer set-up
// dialog, the Enter rule and the form's language component linked to the
// module's language dispatcher. Escape does not close a report filter window.
//
// A descendant puts its filter controls into ClientArea() and does its work
// in overrides of the virtual handlers, calling the base's first:
//
//   void B_VisualizaClick(QObject* Sender) override
//   {
//       TF_Print_Form5::B_VisualizaClick(Sender);
//       ... the report ...
//   }
//
// Both report buttons run their handler (B_VisualizaClick, B_ImprimeClick)
// through the guard: the field being edited loses the focus first (so its
// exit handler has run), a click that arrives while a guarded handler is
// still running is dropped silently, and the busy flag is cleared however the
// handler ends. To run one flow from both buttons, override B_ImprimeClick to
// call B_VisualizaClick.
//
// Texts are retranslated in retranslateUi(); a descendant overrides it,
// calls the base's first and sets its own caption and texts there.
//
// The export operations (exportar_excel, exportar_excel2, exportar_pdf,
// exportar_relatorio) hand any query or report to a file; they are defined in
// TF_Print_Form5_Exportar.cpp.
#include <QDialog>
#include <QPointer>
#include <memory>

#include "KeyPreview.h"
#include "ToolBarStrip.h"

class LanguageLink;
class QPrintDialog;
class TF_Preview;
namespace reportengine {
class Report;
class ScreenDevice;
}
class QPrinter;
class TQuery;

namespace workbook {
class Workbook;
}

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    QWidget* ClientArea() const { return clientArea_; }

    ToolBarStrip* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    SpeedButton* B_Visualiza = nullptr;
    SpeedButton* B_Imprime = nullptr;
    SpeedButton* B_Exportar = nullptr;
    SpeedButton* B_Envia = nullptr;
    SpeedButton* B_Sair = nullptr;
    QWidget* ToolButton1 = nullptr;
    LanguageLink* siLang_F_Print_Form5 = nullptr;

    // The printer set-up dialog (page range selectable), made on first use.
    QPrintDialog* PrintDialog1();

    // For descendants; the base does not use them.
    QPointer<TQuery> MainTable;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    virtual void FormShow(QObject* Sender);
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick(QObject* Sender);
    virtual void ToolButton6Click(QObject* Sender);
    virtual void B_ConfiguraClick(QObject* Sender);

    // Shows the report in a preview window made for this call (F_Preview,
    // owned by the application object), modal; the window is released when
    // it closes, and also when showing it raises (the error goes on).
    void Preview(QObject* Sender, reportengine::ScreenDevice& Report);

    // The workbook exportar_excel2 fills; it keeps its sheets until the form
    // is destroyed, so each export appends one more empty sheet to it.
    workbook::Workbook& XLS();

    // The query's fields as spreadsheet columns, through the spreadsheet
    // application component: asks before replacing an existing file, shows
    // the wait cursor while it works and "Relatório exportado com sucesso"
    // at the end. Its failures go to the caller.
    void exportar_excel(TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The query as an .xlsx file written directly (an existing file is
    // replaced), then offers to open it; any failure shows one message and
    // ends there.
    void exportar_excel2(TQuery* Q_Registro, const QString& caminho);
    // The report through its PDF device into `caminho`, asking before
    // replacing an existing file.
    void exportar_pdf(reportengine::Report* ppRelatorio, const QString& caminho);
    // Shows the export dialog modally for the query and the report.
    void exportar_relatorio(TQuery* Q_Registro, reportengine::Report* ppRelatorio, int NumeroTotalColunas);

    // True while a guarded report handler runs.
    bool ReportRunning() const { return BotaoClicado; }

    void setVisible(bool visible) override;

protected:
    void FormCreate(QObject* Sender);
    // How Preview shows its window: the window's Execute.
    virtual void ExecutePreview(TF_Preview& window, reportengine::ScreenDevice& Report);
    virtual void retranslateUi();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void runGuarded(void (TF_Print_Form5::*handler)(QObject*), QObject* Sender);
    bool confirmOverwrite(const QString& caminho);
    void AbrirPlanilha(const QString& FileName);
    void AbrirPlanilhaExcel(const QString& FileName);
    void AbrirPlanilhaOpenOffice(const QString& FileName);

    bool BotaoClicado = false;
    bool placed_ = false;
    QWidget* clientArea_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_; // destroyed before the printer it edits
    std::unique_ptr<workbook::Workbook> xls_;
};
