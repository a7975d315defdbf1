#pragma once
// The ante-mortem report's filter window, "Relatório Ante Mortem": the user
// picks a company (0: all of them), a slaughter date, the order of the lots
// and whether the travel time is printed. Either report button then writes
// the front and back pages to PDF files in the private temporary folder,
// joins them into "AnteMortem.pdf" and opens that with the desktop's opener.
//
// Built on the report filter base: the tool bar, the click guard of the two
// report buttons (the field being edited runs its exit handler first), the
// Enter rule and the language link are the base's. Every control and
// component carries its name as object name, so the window can be driven and
// inspected from outside.
#include <QPointer>
#include <memory>

#include "forms/TF_Print_Form5.h"

class MaskedDateEdit;
class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TQuery;
class WholeNumberEdit;

namespace Ui {
class TF_RAnteMortemV3;
}

class TF_RAnteMortemV3 : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RAnteMortemV3(QWidget* parent = nullptr);
    ~TF_RAnteMortemV3() override;

    // The statement of the company lookup: code and legal name, titled.
    static QString companyLookupStatement();

    WholeNumberEdit* edEmpresa = nullptr;
    QToolButton* b_empresa = nullptr;
    QLabel* lblEmpresa = nullptr;
    MaskedDateEdit* cxDataAbate = nullptr;
    QWidget* cxOrdenacao = nullptr;
    QCheckBox* cbTempoViagem = nullptr;
    // "Gerando página n…" while the notice is written; empty otherwise.
    QLabel* lblProgresso = nullptr;
    TQuery* Q_Relatorio = nullptr;
    TQuery* Q_verso = nullptr;

    // The order option: 0 by lot number, 1 by slaughter sequence.
    int OrdenacaoItemIndex() const;

    // The notice of the filters as they stand, front pages then the back
    // page, in the preview window instead of the merged PDF. The same checks
    // as the report buttons: no date or no rows end with their warning and a
    // silent abort.
    void VisualizarNaTela();

    void FormShow(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;
    void b_empresaClick(QObject* Sender);
    void edEmpresaExit(QObject* Sender);
    // F3 presses the company button; other keys pass unchanged.
    void edEmpresaKeyDown(QObject* Sender, int& Key);

protected:
    void retranslateUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window stays open while a report is written (events are processed
    // then, so that it repaints).
    void closeEvent(QCloseEvent* event) override;

private:
    QString GetDescricaoEmpresa(qint64 Codigo) const;
    // Runs the report query and the back page's query with the filters and
    // checks the outcome; returns whether the travel time is printed.
    bool AbrirConsultas();
    void warn(const QString& text);

    std::unique_ptr<Ui::TF_RAnteMortemV3> ui_;
    QRadioButton* porNumeroLote_ = nullptr;
    QRadioButton* porSequenciaAbate_ = nullptr;
};

// The module's form variable: the window the report export made last.
extern QPointer<TF_RAnteMortemV3> F_RAnteMortemV3;
