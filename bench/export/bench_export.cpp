// The direct workbook export of the ante-mortem rows: the query opened once
// (not timed), then each iteration fills a new workbook from it and saves
// the .xlsx file, as the export dialog and `antemortem export` do.
//   ExportWorkbook/N             N lots of one slaughter day, 24 columns each.
//   ExportWorkbookMadeUpRows/N   exactly N made-up rows of 24 columns.
// Counters: rows and cells written, fill_cpu_s and save_cpu_s the processor
// time of filling the sheet and of writing the file (every thread's, the
// deflating helpers' included), save_wall_s the elapsed time of writing the
// file, query_MB the peak resident memory once
// the query's rows are held, peak_MB the process's peak after the exports
// (query included), file_MB the workbook's size. Run one size alone
// (--benchmark_filter=ExportWorkbook/100000) for its own peak.
#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

#include "DemoDatabases.h"
#include "PeakMemory.h"
#include "datalayer/Database.h"
#include "datalayer/Engine.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/export/QueryWorkbook.h"
#include "reports/query/AnteMortemQuery.h"
#include "workbook/Workbook.h"

namespace {

double megabytes(qint64 bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void ExportWorkbook(benchmark::State& state)
{
    try {
        const QString dataDir = QStringLiteral(ANTEMORTEM_BENCH_DATA_DIR);
        const bench::HostConnection host(bench::demoDatabase(dataDir, static_cast<int>(state.range(0))));
        TQuery relatorio;
        relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(relatorio, {0, bench::kSlaughterDate, 0});
        state.counters["query_MB"] = megabytes(bench::peakResidentBytes());
        QTemporaryDir out(QDir(dataDir).filePath(QStringLiteral("export-XXXXXX")));
        const QString path = out.filePath(QStringLiteral("antemortem.xlsx"));
        double fillSeconds = 0, saveSeconds = 0, saveWallSeconds = 0;
        for (auto _ : state) {
            // The same steps as exportQuery, with the processor time of
            // filling the sheet and of saving it taken apart.
            workbook::Workbook book;
            const std::clock_t start = std::clock();
            book.sheet(0).clear();
            book.setFileName(path);
            book.addSheet();
            book.renameSheet(0, formsexport::kSheetName);
            formsexport::fillSheet(relatorio, book.sheet(0));
            const std::clock_t filled = std::clock();
            const auto saveStart = std::chrono::steady_clock::now();
            book.save();
            saveWallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
            fillSeconds += static_cast<double>(filled - start) / CLOCKS_PER_SEC;
            saveSeconds += static_cast<double>(std::clock() - filled) / CLOCKS_PER_SEC;
        }
        state.counters["fill_cpu_s"] = benchmark::Counter(fillSeconds, benchmark::Counter::kAvgIterations);
        state.counters["save_cpu_s"] = benchmark::Counter(saveSeconds, benchmark::Counter::kAvgIterations);
        state.counters["save_wall_s"] = benchmark::Counter(saveWallSeconds, benchmark::Counter::kAvgIterations);
        state.counters["rows"] = relatorio.RecordCount();
        state.counters["cells"] = static_cast<double>(relatorio.RecordCount()) * relatorio.FieldCount();
        state.counters["peak_MB"] = megabytes(bench::peakResidentBytes());
        state.counters["file_MB"] = megabytes(QFileInfo(path).size());
    } catch (const Exception& e) {
        state.SkipWithError(e.message().toLocal8Bit().constData());
    }
}

BENCHMARK(ExportWorkbook)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Exactly N rows of 24 columns made up in an in-memory database, shaped like
// the report's (texts repeated down the columns, whole numbers, decimals and
// dates), for a figure at a round number of rows.
void ExportWorkbookMadeUpRows(benchmark::State& state)
{
    try {
        const QString connection = QStringLiteral("bench-export");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                throw Exception(db.lastError().text());
        }
        TDatabase database;
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetHandle(DbEngine::instance().registerConnection(connection, SqlDialect::SQLite));
        TQuery rows;
        rows.SetDatabaseName(QStringLiteral("Data_Base"));
        rows.SetSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT (i % 3) || ' - FRIGORIFICO MODELO LTDA' AS EMPRESA, 'Cidade ' || (i % 97) || '/MT' AS LOCAL, "
            "i AS LOTE, i * 7 % 100000 AS SEQUENCIA, 1000 + i % 500 AS FORNECEDOR, "
            "date('2026-12-15') AS DATA_ABATE, 'PROPRIETARIO ' || (i % 1000) AS PROPRIETARIO, "
            "'Fazenda ' || (i % 700) AS PROPRIEDADE, 'MT' AS UF, '' || (600000 + i) AS GTA, "
            "'C' || (i % 80) AS CURRAL, i % 2 AS RASTREADO, '12:00' AS TEMPO_VIAGEM, 'UE' AS SIGLA, "
            "'UNIAO EUROPEIA' AS DESTINO, i % 4 AS PRIORIDADE, i % 30 AS MACHOS, i % 20 AS FEMEAS, "
            "'Cidade ' || (i % 97) AS PROCEDENCIA, 2594560 AS MACHOS_TOTAL, 1786875 AS FEMEAS_TOTAL, "
            "(i % 50) * 10.25 AS PESO, 'COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA 15/12/2026, O SEGUINTE ABATE:' AS AVISO, "
            "date('2026-12-14') AS DATA_COMUNICACAO FROM n")
                        .arg(state.range(0)));
        rows.Open();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("linhas.xlsx"));
        for (auto _ : state) {
            workbook::Workbook book;
            formsexport::exportQuery(rows, book, path);
        }
        state.counters["rows"] = rows.RecordCount();
        state.counters["columns"] = rows.FieldCount();
        state.counters["peak_MB"] = megabytes(bench::peakResidentBytes());
        state.counters["file_MB"] = megabytes(QFileInfo(path).size());
        rows.Close();
    } catch (const Exception& e) {
        state.SkipWithError(e.message().toLocal8Bit().constData());
    }
}

BENCHMARK(ExportWorkbookMadeUpRows)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
