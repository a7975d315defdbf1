// Time to print both layouts to PDF for 10, 1,000 and 100,000 made-up lots.
// The rows are made before timing; each iteration writes both files.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"

namespace {

void PrintBothLayouts(benchmark::State& state)
{
    const int lots = static_cast<int>(state.range(0));
    const auto rows = antemortem::fixture::makeRows(antemortem::fixture::syntheticLots(lots));
    reportengine::TableDataSource verso({QStringLiteral("1")});
    verso.addRow({1.0});
    QTemporaryDir dir;
    const QString front = dir.filePath(QStringLiteral("relatorio.pdf"));
    const QString back = dir.filePath(QStringLiteral("verso.pdf"));
    antemortem::printBackPdf(verso, back); // loads the layouts and fonts once
    int pages = 0;
    for (auto _ : state) {
        // A new report is built in each iteration, so its construction counts in the time along
        // with both exports.
        auto report = antemortem::frontReport(rows, true);
        report->exportPdf(front);
        antemortem::printBackPdf(verso, back);
        pages = report->pageCount();
    }
    state.counters["pages"] = pages;
    // The rate multiplies the lots by the iterations before dividing by the time: 1,000 lots at 20
    // ms an iteration show as 50,000 lots/s.
    state.counters["lots/s"] = benchmark::Counter(double(lots), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(lots);
}

} // namespace

BENCHMARK(PrintBothLayouts)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
// Registered apart from the smaller sizes, so it runs just once and stays out of their complexity
// fit, which rests on 10 and 1,000 lots.
BENCHMARK(PrintBothLayouts)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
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
