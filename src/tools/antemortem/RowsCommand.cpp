/*
 * Prints the rows of the ante-mortem query as tab-separated text, a line of field names first.
 * Options are checked before the database is opened; then each row is fetched, turned into text
 * field by field and printed before the next one is read. A database error part-way therefore
 * leaves the lines already printed and is told by the exit code.
 */
#include "RowsCommand.h"
#include "CommandLine.h"
#include "HostSession.h"
#include "ReportOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cmath>

#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"

namespace cli {

namespace {

// One TSV field: dates as dd/mm/yyyy, numbers plainly with "." as the decimal
// separator, Null empty; tabs and line breaks inside a text become blanks.
QString tsvField(const TField& field)
{
    if (field.IsNull())
        return {};
    QString text;
    if (field.DataType() == TFieldType::Float) {
        const double d = field.AsFloat();
        // A whole number loses its decimals, 12.0 giving "12"; the 1e15 bound keeps the cast well
        // inside qint64. A fraction is written with ten decimals and stripped of the zeros at its
        // end: 2.5 becomes "2.5000000000", then "2.5".
        text = d == std::trunc(d) && std::fabs(d) < 1e15 ? QString::number(static_cast<qint64>(d))
                                                         : QString::number(d, 'f', 10).remove(QRegularExpression(QStringLiteral("0+$")));
    } else {
        text = field.AsString();
    }
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

int runRows(const QStringList& arguments)
{
    QCommandLineParser parser;
    addReportOptions(parser);
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    const ReportOptions options = readReportOptions(parser);
    try {
        // Declared before the query, so that the query is destroyed first and never outlives its
        // connection.
        HostSession session(options.database);
        TQuery query;
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        query.SetUniDirectional(true); // each row printed as it comes, none kept
        AnteMortemQuery::open(query, options.filter);
        QStringList line;
        // The names come from the open query, not from a row, so an empty result still prints its
        // header.
        for (int c = 0; c < query.FieldCount(); ++c)
            line << query.Fields(c).FieldName();
        printLine(line.join(QLatin1Char('\t')));
        for (query.First(); !query.Eof(); query.Next()) {
            line.clear();
            for (int c = 0; c < query.FieldCount(); ++c)
                line << tsvField(query.Fields(c));
            printLine(line.join(QLatin1Char('\t')));
        }
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace cli
