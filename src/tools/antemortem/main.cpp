// antemortem: the report module's command line: demo data, report rows, and
// the ante-mortem PDFs and the rows as a workbook without the desktop.
#include <QGuiApplication>
#include <QMap>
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

namespace {
const char* kUsage =
    "usage: antemortem COMMAND [options]\n"
    "commands:\n"
    "  demo-db --out DIR|URL [--date YYYY-MM-DD] [--days N] [--lots-per-day N] [--seed S]\n"
    "          [--inconsistencies N] [--force]\n"
    "  rows --db DIR|URL --date YYYY-MM-DD [--company N] [--order lot|sequence]\n"
    "  report --db DIR|URL --date YYYY-MM-DD [--company N] [--order lot|sequence]\n"
    "         [--hide-travel-time] [--front FILE] [--back FILE] [--out FILE]\n"
    "  export --db DIR --date YYYY-MM-DD [--company N] [--order lot|sequence] --xlsx FILE\n"
    "  bindings [--json | --wsdl INTERFACE [--endpoint URL]]\n"
    "  soap call INTERFACE OPERATION --endpoint URL [--params FILE.json] [--timeout MS]\n"
    "  boleto-json --db DIR --sql FILE [--list Titulo|Impressao|Cedente|Conta|Convenio]\n"
    "              [--settings FILE]\n";
}

int main(int argc, char** argv)
{
    // Rendering PDFs needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    hostdb::configureSqliteForThisProcess();
    hostdb::quietStatementCleanupWarnings();
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    cli::hideArgumentSecrets(args);
    if (args.size() < 2) {
        cli::printError(QString::fromLatin1(kUsage));
        return cli::BadArguments;
    }
    const QString command = args.at(1);
    args.removeAt(1); // the parser sees the program name and the command's options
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
        cli::printError(QStringLiteral("Unknown command '%1'.\n").arg(command) + QString::fromLatin1(kUsage));
        return cli::BadArguments;
    }
    try {
        return (*it)(args);
    } catch (const cli::UsageError& e) {
        cli::printError(e.text);
        return cli::BadArguments;
    }
}
