// The paths people wait on around the report, through a run-time load of the
// module library as the host does it:
//   ModuleLoadSyncExit  loading the library, DBSync with the host's
//                       connection, LibExit and unloading it (host start-up
//                       and end; the first iteration is the cold one);
//   VisualizaToOpener   the report window's Visualiza click on a 1,000-lot
//                       day until the merged notice is handed to the opener
//                       (query, both layouts, merge; the opener is `true`).
// The demo database is the one bench_report_e2e generates and keeps. The PDF
// component is registered in a scratch folder, never for the user.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

#include "DemoDatabases.h"
#include "datalayer/Exceptions.h"
#include "hostdb/HostDatabase.h"
#include "plugin/ModuleExports.h"

namespace {

QString binDir()
{
    return QCoreApplication::applicationDirPath();
}

QString dataDir()
{
    return QStringLiteral(ANTEMORTEM_BENCH_DATA_DIR);
}

// The host's own connection, handed to the module by DBSync.
class HostHandle {
public:
    explicit HostHandle(int lots)
        : handle_(hostdb::HostDatabase::openHandle(bench::demoDatabase(dataDir(), lots), QStringLiteral("host")))
    {
    }
    ~HostHandle() { hostdb::HostDatabase::closeHandle(handle_); }
    hDBIDb get() const { return handle_; }

private:
    hDBIDb handle_;
};

class Module {
public:
    Module() : library_(QDir(binDir()).filePath(QString::fromLatin1(module_library::kBaseName)))
    {
        if (!library_.load())
            throw std::runtime_error(library_.errorString().toStdString());
        dbSync = reinterpret_cast<DBSyncProc>(library_.resolve(module_library::kDBSync));
        libExit = reinterpret_cast<LibExitProc>(library_.resolve(module_library::kLibExit));
        report = reinterpret_cast<ExFRAnteMortemV3Proc>(library_.resolve(module_library::kExFRAnteMortemV3));
        if (!dbSync || !libExit || !report)
            throw std::runtime_error("module library without its entry points");
    }
    void unload()
    {
        libExit();
        library_.unload();
    }

    DBSyncProc dbSync = nullptr;
    LibExitProc libExit = nullptr;
    ExFRAnteMortemV3Proc report = nullptr;

private:
    QLibrary library_;
};

void ModuleLoadSyncExit(benchmark::State& state)
{
    try {
        const HostHandle host(10);
        for (auto _ : state) {
            Module module;
            module.dbSync(nullptr, host.get(), nullptr);
            module.unload();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

QWidget* reportWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RAnteMortemV3") && w->isVisible())
            return w;
    return nullptr;
}

void VisualizaToOpener(benchmark::State& state)
{
    try {
        const HostHandle host(static_cast<int>(state.range(0)));
        Module module;
        module.dbSync(nullptr, host.get(), nullptr);
        module.report(nullptr, 0); // modeless: the window stays for the clicks
        QWidget* window = reportWindow();
        if (!window)
            throw std::runtime_error("the report window did not open");
        window->findChild<QLineEdit*>(QStringLiteral("cxDataAbate"))
            ->setText(bench::kSlaughterDate.toString(QStringLiteral("dd/MM/yyyy")));
        window->findChild<QLineEdit*>(QStringLiteral("edEmpresa"))->setText(QStringLiteral("0"));
        auto* visualiza = window->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"));
        for (auto _ : state)
            visualiza->click();
        window->close();
        module.unload();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

BENCHMARK(ModuleLoadSyncExit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VisualizaToOpener)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The component registry, the user's data and the opener stay in a
    // scratch folder: a benchmark leaves nothing behind.
    QTemporaryDir scratch;
    qputenv("ANTEMORTEM_COMMON_DATA_DIR", QDir(scratch.path()).filePath(QStringLiteral("common")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(scratch.path()).filePath(QStringLiteral("user")).toLocal8Bit());
    qputenv("ANTEMORTEM_OPEN_COMMAND", "true");
    QApplication app(argc, argv);
    QDir().mkpath(qEnvironmentVariable("ANTEMORTEM_COMMON_DATA_DIR"));
    QProcess::execute(QDir(binDir()).filePath(QStringLiteral("regsvr")),
                      {QStringLiteral("/s"), QDir(binDir()).filePath(QStringLiteral("libPDFSplitMerge.so"))});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
