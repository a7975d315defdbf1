// The company lookup (the report window's F3) over a company table of N rows,
// on SQLite, as the user meets it:
//   Open/N         Open() called to the grid's first rows painted
//   SearchOne/N    a "Contendo" search that finds one company, from the click
//                  to the window closing with it
//   SearchMany/N   a search that finds about a tenth of the companies, from
//                  the click to the matching rows painted
//   ScrollToEnd/N  once open, the grid scrolled down until it holds every
//                  company (the rows are read a window at a time)
// wall_ms and cpu_ms are the wall and CPU time of what each one times; the
// table is made once, before timing.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

#include "datalayer/Database.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "platform/Application.h"

namespace {

// The statement the report window gives the lookup.
const QString kCompanyStatement =
    QStringLiteral("SELECT Codigo_Empresa \"Código\",Razao_Social \"Razão Social\" from Zariz_Fis.Empresa");
constexpr int kResultField = 1;
constexpr int kDefaultField = 2; // Razão Social
constexpr int kContendo = 3;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The wall and CPU time of one measured stretch.
struct Stopwatch {
    QElapsedTimer wall;
    double cpuStart = 0;
    void start()
    {
        cpuStart = cpuMs();
        wall.start();
    }
    std::pair<double, double> stop() const { return {wall.nsecsElapsed() / 1e6, cpuMs() - cpuStart}; }
};

// N companies in the schema Zariz_Fis of an in-memory SQLite database, under
// the alias "Data_Base".
class Companies {
public:
    explicit Companies(int count)
    {
        name_ = QStringLiteral("bench_companies_%1").arg(count);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            qFatal("cannot open the database");
        QSqlQuery q(db);
        q.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS Zariz_Fis"));
        q.exec(QStringLiteral("CREATE TABLE Zariz_Fis.Empresa (Codigo_Empresa INTEGER PRIMARY KEY, "
                              "Razao_Social VARCHAR(60) NOT NULL)"));
        static const char* const kinds[] = {"FRIGORIFICO", "AGROPECUARIA", "FAZENDA", "TRANSPORTES", "COMERCIO",
                                            "PECUARIA", "CURTUME", "LATICINIOS", "ARMAZENS", "COOPERATIVA"};
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Zariz_Fis.Empresa VALUES (?, ?)"));
        for (int i = 1; i <= count; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("%1 SAO JOAO %2 LTDA").arg(QLatin1String(kinds[i % 10])).arg(i, 6, 10, QLatin1Char('0')));
            if (!q.exec())
                qFatal("insert: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
        handle_ = DbEngine::instance().registerConnection(name_, SqlDialect::SQLite);
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetHandle(handle_);
    }
    ~Companies()
    {
        database_.reset();
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }

private:
    QString name_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

// Runs `step` once the grid has painted its rows for the first time after
// `arm()`: the event filter sees the paint event before it is handled, so
// the step is queued behind it.
class AfterGridPaint : public QObject {
public:
    AfterGridPaint(QTableView* grid, std::function<void()> step) : grid_(grid), step_(std::move(step))
    {
        grid_->viewport()->installEventFilter(this);
    }
    void arm() { armed_ = true; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed_ && event->type() == QEvent::Paint) {
            armed_ = false;
            QTimer::singleShot(0, this, step_);
        }
        return false;
    }

private:
    QPointer<QTableView> grid_;
    std::function<void()> step_;
    bool armed_ = false;
};

void report(benchmark::State& state, double wall, double cpu, int measured)
{
    state.counters["wall_ms"] = benchmark::Counter(wall / measured);
    state.counters["cpu_ms"] = benchmark::Counter(cpu / measured);
}

void Open(benchmark::State& state)
{
    const Companies companies(static_cast<int>(state.range(0)));
    TF_PesquisaGlobal5 lookup;
    Stopwatch clock;
    double wall = 0, cpu = 0;
    int measured = 0;
    AfterGridPaint painted(lookup.DBGrid1, [&] {
        const auto [w, c] = clock.stop();
        wall += w;
        cpu += c;
        ++measured;
        lookup.done(QDialog::Rejected);
    });
    for (auto _ : state) {
        painted.arm();
        clock.start();
        lookup.Open(kCompanyStatement, kResultField, kDefaultField, kContendo, pgWordSearch, QString());
    }
    report(state, wall, cpu, measured);
}

// Opens the lookup, and once its rows show types `text` and runs the search;
// `found` stops the clock (the window closing, or the found rows painted).
void Search(benchmark::State& state, const QString& text, bool oneMatch)
{
    const Companies companies(static_cast<int>(state.range(0)));
    TF_PesquisaGlobal5 lookup;
    Stopwatch clock;
    double wall = 0, cpu = 0;
    int measured = 0;
    const auto stop = [&] {
        const auto [w, c] = clock.stop();
        wall += w;
        cpu += c;
        ++measured;
    };
    AfterGridPaint foundPainted(lookup.DBGrid1, [&] {
        stop();
        lookup.done(QDialog::Rejected);
    });
    AfterGridPaint opened(lookup.DBGrid1, [&] {
        lookup.Word_Search->setText(text);
        if (!oneMatch)
            foundPainted.arm();
        clock.start();
        // As a click on "Localizar" runs it: several matches end the command.
        platform::Application::instance().guard([&] { lookup.B_LocalizaClick(lookup.B_Localiza); });
        if (oneMatch)
            stop(); // the window has taken the one company and is closing
    });
    for (auto _ : state) {
        opened.arm();
        const QVariant chosen =
            lookup.Open(kCompanyStatement, kResultField, kDefaultField, kContendo, pgWordSearch, QString());
        if (oneMatch && chosen.isNull())
            state.SkipWithError("the search did not take its one company");
    }
    report(state, wall, cpu, measured);
}

void ScrollToEnd(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Companies companies(count);
    TF_PesquisaGlobal5 lookup;
    Stopwatch clock;
    double wall = 0, cpu = 0;
    int measured = 0;
    AfterGridPaint opened(lookup.DBGrid1, [&] {
        clock.start();
        while (lookup.DataSource1->canFetchMore({}))
            lookup.DBGrid1->scrollToBottom();
        const auto [w, c] = clock.stop();
        wall += w;
        cpu += c;
        ++measured;
        if (lookup.DataSource1->rowCount() != count)
            state.SkipWithError("the grid does not hold every company");
        lookup.done(QDialog::Rejected);
    });
    for (auto _ : state) {
        opened.arm();
        lookup.Open(kCompanyStatement, kResultField, kDefaultField, kContendo, pgWordSearch, QString());
    }
    report(state, wall, cpu, measured);
}

void SearchOne(benchmark::State& state)
{
    Search(state, QStringLiteral("JOAO 004242"), true);
}

void SearchMany(benchmark::State& state)
{
    Search(state, QStringLiteral("CURTUME"), false);
}

} // namespace

BENCHMARK(Open)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScrollToEnd)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchOne)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchMany)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
