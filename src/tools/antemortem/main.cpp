// antemortem: the report module's command line: demo data, report rows, and
// the ante-mortem PDFs and the rows as a workbook without the desktop.
#include <QGuiApplication>
#include <QMap>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BindingsCommand.h"
#include "SoapCommandLibrary.h"
#include "BoletoJsonCommand.h"
#include "CommandLine.h"
#include "DemoDbCommand.h"
#include "ExportCommand.h"
#include "ReportCommand.h"
#include "RowsCommand.h"
#include "hostdb/DriverMessages.h"
#include "hostdb/SqliteProcess.h"
#include "platform/RuntimeFolder.h"

#ifndef ANTEMORTEM_VERSION
#define ANTEMORTEM_VERSION "0"
#endif

namespace {

// Builds that check for leaks need every owner to let go at the end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// Ends the process with the command's code once its output is flushed,
// without taking down the application, its fonts and the libraries one by
// one: the report command has closed its database, files and threads
// before it returns, and that teardown would only add to the time the
// command takes.
[[noreturn]] void endAfterCommand(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    // Rendering PDFs needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ensurePrivateRuntimeFolder();
    hostdb::configureSqliteForThisProcess();
    hostdb::quietStatementCleanupWarnings();
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    cli::hideArgumentSecrets(args);
    if (args.size() < 2) {
        cli::printError(cli::programUsage());
        return cli::BadArguments;
    }
    const QString command = args.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        cli::printLine(cli::programUsage());
        return cli::Ok;
    }
    if (command == QLatin1String("--version")) {
        cli::printLine(QStringLiteral("antemortem " ANTEMORTEM_VERSION));
        return cli::Ok;
    }
    args.removeAt(1); // the parser sees the program name and the command's options
    if (!cli::commandUsage(command).isEmpty() && cli::asksForHelp(args.mid(1))) {
        cli::printLine(cli::commandUsage(command));
        return cli::Ok;
    }
    const QMap<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("demo-db"), cli::runDemoDb},
        {QStringLiteral("rows"), cli::runRows},
        {QStringLiteral("report"), cli::runReport},
        {QStringLiteral("export"), cli::runExport},
        {QStringLiteral("bindings"), cli::runBindings},
        {QStringLiteral("soap"), cli::runSoapFromLibrary},
        {QStringLiteral("boleto-json"), cli::runBoletoJson},
    };
    const auto it = commands.constFind(command);
    if (it == commands.constEnd()) {
        const QString what = command.startsWith(QLatin1Char('-')) ? QStringLiteral("option") : QStringLiteral("command");
        cli::printError(QStringLiteral("Unknown %1 '%2'.\n").arg(what, command) + cli::programUsage());
        return cli::BadArguments;
    }
    try {
        const int code = (*it)(args);
        if (command == QLatin1String("report") && !kLeakChecked)
            endAfterCommand(code);
        return code;
    } catch (const cli::UsageError& e) {
        cli::printError(e.withUsage ? e.text + QLatin1Char('\n') + cli::commandUsage(command) : e.text);
        return cli::BadArguments;
    }
}
