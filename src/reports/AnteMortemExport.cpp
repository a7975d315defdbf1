/*
 * Opens the notice's query, stops with a warning when it has no rows, and otherwise builds the
 * front report over them and passes query and report to the export form.
 */
#include "AnteMortemExport.h"
#include "AnteMortemReports.h"

#include "QueryDataSource.h"
#include "datalayer/Query.h"
#include "forms/TF_Print_Form5.h"
#include "platform/MessageBox.h"
#include "query/AnteMortemQuery.h"

namespace antemortem {

void exportarAnteMortem(double Empresa, const QDate& DataAbate, int Ordenacao)
{
    TQuery relatorio;
    relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
    AnteMortemQuery::open(relatorio, {Empresa, DataAbate, Ordenacao});
    if (relatorio.IsEmpty()) {
        platform::messageBox(QStringLiteral("Não existem dados a serem exibidos para a data informada."),
                             QStringLiteral("Aviso"), platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    }
    // The order of declaration matters: the report is destroyed before the rows, and the rows
    // before the query they were made from.
    const reportengine::QueryDataSource rows(relatorio);
    const std::unique_ptr<reportengine::Report> front = frontReport(rows, true);
    // A report filter base of its own, never shown, carries the export operations.
    TF_Print_Form5 exporter;
    exporter.exportar_relatorio(&relatorio, front.get(), 0);
}

} // namespace antemortem
