// The report query on the embedded and on the server database, side by side:
//   bench_query_backends --sqlite DIR --pg URL [--date YYYY-MM-DD] [--runs N]
// Opens one connection to each, runs the query once to warm up, then N times,
// and prints the median wall time of each and their ratio.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "datalayer/Query.h"
#include "report_e2e/DemoDatabases.h"
#include "datalayer/Exceptions.h"
#include "reports/query/AnteMortemQuery.h"

namespace {

struct Timing {
    double medianMs = 0;
    int rows = 0;
};

Timing timeQuery(const QString& location, const QString& name, const QDate& date, int runs)
{
    bench::HostConnection session(location, name);
    AnteMortemFilter filter;
    filter.slaughterDate = date;
    std::vector<double> ms;
    Timing out;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        TQuery query;
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(query, filter);
        out.rows = query.RecordCount();
        if (run > 0) // the first run warms the caches
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    out.medianMs = ms[ms.size() / 2];
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString sqlite, pg;
    QDate date(2026, 12, 15);
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sqlite")) sqlite = args[i + 1];
        else if (args[i] == QLatin1String("--pg")) pg = args[i + 1];
        else if (args[i] == QLatin1String("--date")) date = QDate::fromString(args[i + 1], Qt::ISODate);
        else if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
    }
    if (sqlite.isEmpty() || pg.isEmpty() || !date.isValid()) {
        std::fprintf(stderr, "usage: bench_query_backends --sqlite DIR --pg URL [--date YYYY-MM-DD] [--runs N]\n");
        return 2;
    }
    try {
        const Timing s = timeQuery(sqlite, QStringLiteral("bench-sqlite"), date, runs);
        const Timing p = timeQuery(pg, QStringLiteral("bench-pg"), date, runs);
        std::printf("rows %d/%d  sqlite %.1f ms  postgresql %.1f ms  ratio %.2f (median of %d)\n", s.rows, p.rows,
                    s.medianMs, p.medianMs, p.medianMs / s.medianMs, runs);
        return s.rows == p.rows ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 3;
    }
}
