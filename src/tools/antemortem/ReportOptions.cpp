/*
 * Declares the options that the report and rows commands have in common and turns the parsed
 * values into a database location and a query filter. A command calls addReportOptions before
 * parsing and readReportOptions after it. Whatever is missing or malformed is thrown as
 * UsageError, so a bad command line ends before a database is opened.
 */
#include "ReportOptions.h"
#include "CommandLine.h"

#include <QDir>

#include "datalayer/Exceptions.h"
#include "hostdb/ServerAddress.h"

namespace cli {

void addReportOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("db"), QStringLiteral("Host database folder or postgresql:// address."),
                      QStringLiteral("DIR|URL")});
    parser.addOption({QStringLiteral("date"), QStringLiteral("Slaughter date."), QStringLiteral("YYYY-MM-DD")});
    parser.addOption({QStringLiteral("company"), QStringLiteral("Company code; 0 for all."), QStringLiteral("N"),
                      QStringLiteral("0")});
    parser.addOption({QStringLiteral("order"), QStringLiteral("lot or sequence."), QStringLiteral("ORDER"),
                      QStringLiteral("lot")});
}

ReportOptions readReportOptions(const QCommandLineParser& parser)
{
    ReportOptions o;
    o.database = parser.value(QStringLiteral("db"));
    if (o.database.isEmpty())
        throw UsageError(QStringLiteral("--db DIR|URL is required."));
    // An address is only checked for form here, while a folder must already exist.
    if (hostdb::isServerAddress(o.database)) {
        try {
            // Called for its exception alone: the settings are dropped, and an Exception becomes a
            // UsageError naming the option.
            hostdb::serverSettings(o.database); // readable, and without a password
        } catch (const Exception& e) {
            throw UsageError(QStringLiteral("--db: %1").arg(e.message()));
        }
    } else if (!QDir(o.database).exists())
        throw UsageError(QStringLiteral("--db: the folder %1 does not exist.").arg(o.database));
    // The date has no default, unlike company and order, whose values fall back to 0 and lot.
    if (!parser.isSet(QStringLiteral("date")))
        throw UsageError(QStringLiteral("--date YYYY-MM-DD is required."));
    o.filter.slaughterDate = parseIsoDate(QStringLiteral("date"), parser.value(QStringLiteral("date")));
    o.filter.company = parseInt(QStringLiteral("company"), parser.value(QStringLiteral("company")), 0, 999999999);
    // The match is exact and case-sensitive: "sequence" gives 1, "Sequence" is refused.
    const QString order = parser.value(QStringLiteral("order"));
    if (order == QLatin1String("lot"))
        o.filter.ordering = 0;
    else if (order == QLatin1String("sequence"))
        o.filter.ordering = 1;
    else
        throw UsageError(QStringLiteral("--order: '%1' is neither 'lot' nor 'sequence'.").arg(order));
    return o;
}

} // namespace cli
