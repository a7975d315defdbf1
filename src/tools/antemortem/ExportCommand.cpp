/*
 * Writes the rows of the ante-mortem report query to an xlsx workbook. The database, date and
 * filter options come from the shared report options, and --xlsx is added here. A session is
 * opened, the query runs over it, and the workbook is exported only if there are rows.
 */
#include "ExportCommand.h"
#include "CommandLine.h"
#include "HostSession.h"
#include "ReportOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/export/QueryWorkbook.h"
#include "workbook/Workbook.h"

namespace cli {

int runExport(const QStringList& arguments)
{
    QCommandLineParser parser;
    addReportOptions(parser);
    parser.addOption({QStringLiteral("xlsx"), QStringLiteral("The workbook to write."), QStringLiteral("FILE")});
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    const ReportOptions options = readReportOptions(parser);
    const QString xlsx = parser.value(QStringLiteral("xlsx"));
    if (xlsx.isEmpty())
        throw UsageError(QStringLiteral("--xlsx FILE is required."));

    try {
        HostSession session(options.database);
        // Declared after the session, so it is destroyed before the session closes the connection
        // it reads from.
        TQuery relatorio;
        relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(relatorio, options.filter);
        // Tested before the workbook is made, so an empty result leaves an existing file at that
        // path untouched.
        if (relatorio.IsEmpty()) {
            printError(QStringLiteral("Não existem dados a serem exportados para a data informada."));
            return NothingToPrint;
        }
        // Made absolute once, so the path printed at the end is the very one that was written.
        const QString path = QFileInfo(xlsx).absoluteFilePath();
        workbook::Workbook book;
        formsexport::exportQuery(relatorio, book, path);
        printLine(path);
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace cli
