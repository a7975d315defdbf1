#pragma once
// The list of the accounting inconsistencies the host database recorded for
// a failed on-line accounting check, with its printout. The exception dialog
// creates it (owned by the application object), reopens its query, shows it
// modally when there are rows, and releases it.
//
// On creation the query Q_Inconsistencia opens (a failure there fails the
// creation), then the company and period lines of the printout are computed
// from the session's current company and the server's clock; a failure there
// goes to the application's exception handler and leaves the lines that were
// not computed empty.
//
// The printout `Relatorio` (an A4 list with the company and period lines in
// its page header) prints the same rows as the grid, with each description
// whole; "&Imprime" sends it to a printer the user picks in the print dialog.
#include <QString>
#include <memory>

#include "forms/TF_Single_Form5.h"

namespace reportengine {
class QueryDataSource;
class Report;
struct ReportLayout;
} // namespace reportengine

class GridFooter;
class QTableView;
class QueryColumnsModel;
class TQuery;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QWidget* ToolButton1 = nullptr;
    SpeedButton* B_Imprime = nullptr;
    QTableView* cxGrid1 = nullptr;
    GridFooter* cxGrid1Footer = nullptr;
    QueryColumnsModel* DS_Inconsistencia = nullptr;
    TQuery* Q_Inconsistencia = nullptr;
    // The printout's rows: those of Q_Inconsistencia.
    std::unique_ptr<reportengine::QueryDataSource> Q_Relatorio;

    // Resource path of the printout's layout.
    static constexpr const char* kLayoutRelatorio = ":/antemortem/errors/Relatorio.json";

    // Closes and reopens Q_Inconsistencia; the grid follows.
    void ReabrirInconsistencias();

    // The printout over the current rows, its header lines filled in.
    std::unique_ptr<reportengine::Report> Relatorio();

    virtual void B_ImprimeClick(QObject* Sender);
    // Puts the company and period lines into the printout's header.
    void RelatorioBeforePrint(reportengine::ReportLayout& layout) const;

    // The printout's company and period lines.
    const QString& EmpresaContabil() const { return sEmpresaContabil; }
    const QString& PeriodoContabil() const { return sPeriodoContabil; }

protected:
    // The window's own creation work; the base's ran in its constructor.
    void FormCreate(QObject* Sender);

private:
    void buildGrid();

    QString sEmpresaContabil;
    QString sPeriodoContabil;
};
