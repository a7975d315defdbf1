// The ante-mortem report end to end in one process, on demo host databases of
// one slaughter day with 10, 1,000 and 100,000 lots:
//   ReportEndToEnd  the report query opened as the report window opens it,
//                   the back page's query, and both layouts written to PDF;
//   ReportQuery     the report query alone, for the share of the database.
// The databases are generated on the first run and kept in the build folder
// (delete bench-report-e2e there to make them again). The connection is the
// host's and stays open, as in the desktop; each iteration opens the queries
// and writes both files. "peak_MB" is the process's peak resident memory so
// far: run one size alone (--benchmark_filter=.../100000) for its own figure.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "DemoDatabases.h"
#include "PeakMemory.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "reports/AnteMortemPdf.h"
#include "reports/query/AnteMortemQuery.h"

namespace {

const AnteMortemFilter kFilter{0, bench::kSlaughterDate, 0}; // every company, by lot number

QString dataDir()
{
    return QStringLiteral(ANTEMORTEM_BENCH_DATA_DIR);
}

void report(benchmark::State& state, int rows)
{
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = static_cast<double>(bench::peakResidentBytes()) / (1024.0 * 1024.0);
    state.counters["lots/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(state.range(0));
}

void ReportEndToEnd(benchmark::State& state)
{
    try {
        const bench::HostConnection host(bench::demoDatabase(dataDir(), static_cast<int>(state.range(0))));
        QTemporaryDir out(QDir(dataDir()).filePath(QStringLiteral("out-XXXXXX")));
        const QString front = out.filePath(QString::fromLatin1(antemortem::kFrontFileName));
        const QString back = out.filePath(QString::fromLatin1(antemortem::kBackFileName));
        int rows = 0;
        for (auto _ : state) {
            TQuery relatorio;
            relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
            AnteMortemQuery::open(relatorio, kFilter);
            TQuery verso;
            verso.SetDatabaseName(QStringLiteral("Data_Base"));
            AnteMortemQuery::openVerso(verso);
            antemortem::writeLayoutPdfs(relatorio, verso, true, front, back);
            rows = relatorio.RecordCount();
        }
        report(state, rows);
    } catch (const Exception& e) {
        state.SkipWithError(e.message().toLocal8Bit().constData());
    }
}

void ReportQuery(benchmark::State& state)
{
    try {
        const bench::HostConnection host(bench::demoDatabase(dataDir(), static_cast<int>(state.range(0))));
        int rows = 0;
        for (auto _ : state) {
            TQuery relatorio;
            relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
            AnteMortemQuery::open(relatorio, kFilter);
            rows = relatorio.RecordCount();
        }
        report(state, rows);
    } catch (const Exception& e) {
        state.SkipWithError(e.message().toLocal8Bit().constData());
    }
}

} // namespace

BENCHMARK(ReportEndToEnd)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(ReportQuery)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // Rendering PDFs needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
