// The preview window over the ante-mortem notice of made-up lots:
//   OpenPreview/1000   the window opened, the report paginated and its first
//                      page drawn (what the user waits for after asking)
//   TurnPage/N         the next page drawn (pages run through in order, so
//                      none comes from the picture cache)
//   PreviewMemory/100000  the whole preview of 100,000 lots opened and paged
//                      through a hundred pages; peak_MB is the process's peak
//                      resident memory, so run it in a process of its own
//                      (--benchmark_filter=PreviewMemory)
// The rows are made before timing.
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"
#include "PeakMemory.h"
#include "ScreenDevice.h"
#include "forms/ReportViewer.h"
#include "forms/TF_Preview.h"

namespace {

struct Notice {
    explicit Notice(int lots)
        : rows(antemortem::fixture::makeRows(antemortem::fixture::syntheticLots(lots))), verso({QStringLiteral("1")})
    {
        verso.addRow({1.0});
    }
    reportengine::TableDataSource rows;
    reportengine::TableDataSource verso;
};

// One showing: the reports, the screen device and the window.
struct OpenNotice {
    explicit OpenNotice(const Notice& notice)
        : front(antemortem::frontReport(notice.rows, true)),
          back(antemortem::backReport(notice.verso)),
          device({front.get(), back.get()})
    {
        preview.resize(1280, 960);
        preview.ppViewer1->SetReport(&device);
        preview.show();
        preview.NumEdit1Enter(&preview); // the first focus of the page box
        (void)preview.ppViewer1->viewport()->grab();
    }
    std::unique_ptr<reportengine::Report> front;
    std::unique_ptr<reportengine::Report> back;
    reportengine::ScreenDevice device;
    TF_Preview preview;
};

void OpenPreview(benchmark::State& state)
{
    const Notice notice(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        OpenNotice open(notice);
        pages = open.preview.ppViewer1->PageCount();
    }
    state.counters["pages"] = pages;
}

void TurnPage(benchmark::State& state)
{
    const Notice notice(static_cast<int>(state.range(0)));
    OpenNotice open(notice);
    ReportViewer& viewer = *open.preview.ppViewer1;
    for (auto _ : state) {
        if (viewer.AbsolutePageNo() == viewer.PageCount())
            viewer.FirstPage();
        else
            open.preview.SpeedButton5Click(&open.preview);
        (void)viewer.viewport()->grab();
    }
    state.counters["pages"] = viewer.PageCount();
}

void PreviewMemory(benchmark::State& state)
{
    const Notice notice(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        OpenNotice open(notice);
        for (int page = 0; page < 100; ++page) {
            open.preview.SpeedButton5Click(&open.preview);
            (void)open.preview.ppViewer1->viewport()->grab();
        }
        open.preview.SpeedButton6Click(&open.preview);
        (void)open.preview.ppViewer1->viewport()->grab();
        pages = open.preview.ppViewer1->PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = double(bench::peakResidentBytes()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(OpenPreview)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
