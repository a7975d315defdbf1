#pragma once
// The export dialog, "Exportar": the user picks the format ("Excel" or
// "PDF") and the file, then "Sa&lvar" (Alt+L) writes the caller's query as an
// .xlsx workbook or its report as a PDF (the path followed by ".pdf"). The
// dialog stays open after an export; "&Sair" (Alt+S) or Esc closes it.
//
// It opens with the format the user saved last and browses from the folder
// the user saved into or browsed to last (UserSettings.h).
//
// It does the work on a hidden report filter base of its own (F_Print_Form5),
// whose workbook keeps its sheets while the dialog lives.
#include <QPointer>
#include <memory>

#include "TF_Consult_Form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;
class TQuery;

namespace reportengine {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1 = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    // Set by exportar_relatorio before the dialog is shown.
    TQuery* Q_Registro = nullptr;
    reportengine::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0; // kept only: the workbook gets every field

    // The hidden report filter base that writes the files.
    TF_Print_Form5* PrintForm() const { return printForm_.get(); }

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);

    // Where the last folder and format are kept between showings.
    static constexpr const char* kSettingsGroup = "Export";

private:
    void rememberFolder(const QString& path);

    std::unique_ptr<TF_Print_Form5> printForm_;
};

// The module's form variables: the export dialog shown last and its hidden
// report filter base.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
extern QPointer<TF_Print_Form5> F_Print_Form5;
