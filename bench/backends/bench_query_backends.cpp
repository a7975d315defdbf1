// The report query on the embedded and on the server database, side by side:
//   bench_query_backends --sqlite DIR --pg URL [--date YYYY-MM-DD] [--runs N]
// Opens one connection to each, runs the query once to warm up, then N times,
// and prints the median wall time and the median CPU time of each and their
// ratios. The CPU time is this process's plus, on a server of this machine,
// that of the server process serving the connection (read from /proc): on a
// machine shared with other work it is the fairer figure.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "datalayer/Query.h"
#include "report_e2e/DemoDatabases.h"
#include "datalayer/Exceptions.h"
#include "hostdb/ServerAddress.h"
#include "reports/query/AnteMortemQuery.h"

namespace {

struct Timing {
    double medianMs = 0;
    double medianCpuMs = 0;
    double medianServerCpuMs = 0; // of that, the server process's
    int rows = 0;
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU time of another process of this machine (its first schedstat
// field, nanoseconds on a CPU); 0 when it cannot be read.
double otherProcessCpuMs(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Timing timeQuery(const QString& location, const QString& name, const QDate& date, int runs)
{
    bench::HostConnection session(location, name);
    qint64 serverPid = 0;
    if (hostdb::isServerAddress(location)) {
        QSqlQuery pid(QSqlDatabase::database(name, false));
        if (pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next())
            serverPid = pid.value(0).toLongLong();
    }
    AnteMortemFilter filter;
    filter.slaughterDate = date;
    std::vector<double> ms, cpuMs, serverCpuMs;
    Timing out;
    for (int run = 0; run <= runs; ++run) {
        const double serverBefore = otherProcessCpuMs(serverPid);
        const double cpuBefore = processCpuMs() + serverBefore;
        QElapsedTimer timer;
        timer.start();
        TQuery query;
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(query, filter);
        out.rows = query.RecordCount();
        if (run > 0) { // the first run warms the caches
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            const double serverAfter = otherProcessCpuMs(serverPid);
            cpuMs.push_back(processCpuMs() + serverAfter - cpuBefore);
            serverCpuMs.push_back(serverAfter - serverBefore);
        }
    }
    out.medianMs = median(ms);
    out.medianCpuMs = median(cpuMs);
    out.medianServerCpuMs = median(serverCpuMs);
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
        std::printf("rows %d/%d  wall: sqlite %.1f ms  postgresql %.1f ms  ratio %.2f;"
                    "  CPU: sqlite %.1f ms  postgresql %.1f ms (server %.1f ms)  ratio %.2f (medians of %d)\n",
                    s.rows, p.rows, s.medianMs, p.medianMs, p.medianMs / s.medianMs, s.medianCpuMs, p.medianCpuMs,
                    p.medianServerCpuMs, p.medianCpuMs / s.medianCpuMs, runs);
        return s.rows == p.rows ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 3;
    }
}
