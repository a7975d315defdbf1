// MergePDF (the PDF component through its registry) against the qpdf command
// line on the same files: a front file of 100 and of 10,000 report pages
// followed by a one-page back file.
#include "ZarizPdf.h"
#include "platform/CommonDataFolder.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Points at the QTemporaryDir on main's stack, so it is valid only while main runs the benchmarks.
QTemporaryDir* workDir = nullptr;
// Front file paths keyed by page count. The benchmarks look them up with at(), which throws for a
// count that main did not generate.
std::map<int, QString> frontFiles;
QString backFile;

// A report-like page: a header, thirty rows of text and rules, a footer.
void drawPage(QPainter& painter, const QRect& page, int number, const QString& title)
{
    const int line = page.height() / 40;
    painter.drawText(QRect(0, 0, page.width(), 2 * line), Qt::AlignCenter, title);
    for (int row = 0; row < 30; ++row) {
        const int y = (4 + row) * line;
        // The lot number runs on from page to page (page 1 has 30 to 59, page 2 has 60 to 89), so
        // no two pages carry the same text.
        painter.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Lote %1  Curral %2  Machos %3  Fêmeas %4  Fazenda Santa Rita  MT")
                             .arg(number * 30 + row)
                             .arg(row % 12 + 1)
                             .arg(row * 7 % 40)
                             .arg(row * 3 % 25));
        painter.drawLine(0, y + line, page.width(), y + line);
    }
    painter.drawText(QRect(0, 38 * line, page.width(), line), Qt::AlignRight, QStringLiteral("Página %1").arg(number));
}

void writeReport(const QString& path, int pages, const QString& title)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    // Declared after the writer so that it is destroyed first: the end of painting completes the
    // PDF while the writer still exists.
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    painter.setFont(font);
    for (int i = 1; i <= pages; ++i) {
        // The writer already starts on a first page, so a break is needed only between pages; one
        // before page 1 would leave a blank sheet.
        if (i > 1)
            writer.newPage();
        drawPage(painter, QRect(0, 0, writer.width(), writer.height()), i, title);
    }
}

void BM_MergePDF(benchmark::State& state)
{
    const QStringList inputs{frontFiles.at(static_cast<int>(state.range(0))), backFile};
    QString result;
    for (auto _ : state)
        result = MergePDF(inputs, QStringLiteral("AnteMortem.pdf"));
    state.counters["output_kB"] = static_cast<double>(QFileInfo(result).size()) / 1024.0;
}

void BM_QpdfCommandLine(benchmark::State& state)
{
    const QString output = workDir->filePath(QStringLiteral("qpdf-out.pdf"));
    const QStringList arguments{"--empty", "--pages", frontFiles.at(static_cast<int>(state.range(0))), backFile,
                                "--", output};
    for (auto _ : state) {
        // execute() waits for the process to end, so each iteration includes starting qpdf. A
        // program that cannot be started or crashes gives a negative code and is reported like a
        // failed merge.
        if (QProcess::execute(QStringLiteral("qpdf"), arguments) != 0)
            state.SkipWithError("qpdf failed");
    }
    state.counters["output_kB"] = static_cast<double>(QFileInfo(output).size()) / 1024.0;
}

BENCHMARK(BM_MergePDF)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is used because qpdf works in a child process, whose processor time the benchmark's
// own clock would miss. The arguments must match the page counts that main generates.
BENCHMARK(BM_QpdfCommandLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Created before TMPDIR is changed below, so it lies in the usual temporary folder; it is
    // removed with its contents when main returns.
    QTemporaryDir dir;
    workDir = &dir;
    // A private temporary folder and component registry of the run's own.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    qputenv(platform::kCommonDataDirVariable, QFile::encodeName(dir.filePath(QStringLiteral("common"))));
    qputenv(platform::kElevateCommandVariable, "env");
    RegistrarDLL(QDir(QCoreApplication::applicationDirPath()).filePath(NomeDLLPDFSplitMerge()), true, false);

    for (int pages : {100, 10000}) {
        frontFiles[pages] = dir.filePath(QStringLiteral("relatorio-%1.pdf").arg(pages));
        writeReport(frontFiles[pages], pages, QStringLiteral("Relatório Ante Mortem"));
        std::printf("front file of %d pages: %lld kB\n", pages,
                    static_cast<long long>(QFileInfo(frontFiles[pages]).size() / 1024));
    }
    backFile = dir.filePath(QStringLiteral("verso.pdf"));
    writeReport(backFile, 1, QStringLiteral("Verso"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
