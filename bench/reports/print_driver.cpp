// Prints the front and back layouts of N made-up lots to two PDF files:
//   antemortem_print_driver N OUTPUT_DIR
// and reports the time taken and the peak memory.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <ctime>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Both arguments are required. Wrong usage exits with 2, an exception while making or printing
    // the rows with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOTS OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const int lots = std::atoi(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    try {
        // The rows are made before the clocks start, so only the printing of the two layouts is
        // measured.
        const auto rows = antemortem::fixture::makeRows(antemortem::fixture::syntheticLots(lots));
        reportengine::TableDataSource verso({QStringLiteral("1")});
        verso.addRow({1.0});
        QElapsedTimer timer;
        timer.start();
        // On POSIX systems clock() adds up the processor time of all the process's threads, so the
        // processor figure can exceed the elapsed one if printing uses several threads, and falls
        // below it while waiting for the disk.
        const std::clock_t cpuStart = std::clock();
        antemortem::printFrontPdf(rows, true, out.filePath(QStringLiteral("relatorio.pdf")));
        antemortem::printBackPdf(verso, out.filePath(QStringLiteral("verso.pdf")));
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        std::printf("%d lots: %.3f s elapsed, %.3f s processor\n", lots, timer.nsecsElapsed() / 1e9, cpu);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
