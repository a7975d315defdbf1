/*
 * Runs a SELECT from a file against a host database and writes the rows to standard output as
 * JSON, shaped by one of five mapping lists. Options are checked before anything is opened. The
 * statement, the credentials and the mapping list are then loaded, the session is opened and set
 * to refuse writes, and the opened query is handed with a PayloadBuilder to writeJsonLines.
 * Messages go to standard error, so standard output carries JSON alone.
 */
#include "BoletoJsonCommand.h"
#include "CommandLine.h"
#include "ConvenioSettings.h"
#include "HostSession.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "services/json/DeDadosParaJSON.h"
#include "services/json/JsonLines.h"
#include "services/json/PayloadBuilder.h"

namespace cli {

namespace {

using namespace services::json;

struct BoletoJsonOptions {
    QString database;
    QString statementFile;
    QString list;
    QString settingsFile;
};

// Checks run in order and the first failure throws, so a missing --db is reported before a missing
// --sql. The folder must exist here, whereas the statement file is not touched until
// readStatement. An empty settingsFile is valid and means that the credentials come from the
// environment alone.
BoletoJsonOptions readOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("db"), QStringLiteral("Host database folder."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("sql"), QStringLiteral("File with the SELECT statement."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Mapping list."), QStringLiteral("LIST"),
                      QStringLiteral("Titulo")});
    parser.addOption({QStringLiteral("settings"), QStringLiteral("Settings file with the agreement's credentials."),
                      QStringLiteral("FILE")});
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    BoletoJsonOptions o;
    o.database = parser.value(QStringLiteral("db"));
    if (o.database.isEmpty())
        throw UsageError(QStringLiteral("--db DIR is required."));
    if (!QDir(o.database).exists())
        throw UsageError(QStringLiteral("--db: the folder %1 does not exist.").arg(o.database));
    o.statementFile = parser.value(QStringLiteral("sql"));
    if (o.statementFile.isEmpty())
        throw UsageError(QStringLiteral("--sql FILE is required."));
    o.list = parser.value(QStringLiteral("list"));
    // runBoletoJson looks up a mapping list by the accepted name and dereferences the result
    // unchecked, so a name added here needs a mapping list too. The comparison is case-sensitive:
    // 'titulo' is refused.
    static const QStringList lists{QStringLiteral("Titulo"), QStringLiteral("Impressao"), QStringLiteral("Cedente"),
                                   QStringLiteral("Conta"), QStringLiteral("Convenio")};
    if (!lists.contains(o.list))
        throw UsageError(QStringLiteral("--list: '%1' is not one of %2.").arg(o.list, lists.join(QLatin1Char('|'))));
    o.settingsFile = parser.value(QStringLiteral("settings"));
    return o;
}

QString readStatement(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Trimming comes before the test, so a file of blanks and newlines counts as empty and is a
    // usage error (code 2), while an unreadable file throws Exception (code 3).
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty())
        throw UsageError(QStringLiteral("--sql: %1 holds no statement.").arg(path));
    return text;
}

// The statement only reads: a connection that refuses writes keeps a
// mistaken or hostile file from changing the database.
void refuseWrites(TDatabase& database)
{
    // The setting belongs to the connection, so it has to go through the same database name as the
    // user's statement and run before that statement is opened.
    TQuery setting;
    setting.SetDatabaseName(database.DatabaseName());
    switch (database.dialect()) {
    case SqlDialect::SQLite:
        setting.SetSQL(QStringLiteral("PRAGMA query_only = ON"));
        break;
    case SqlDialect::PostgreSQL:
        // Applies to the transactions that follow in this session, not just to one.
        setting.SetSQL(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        break;
    case SqlDialect::Oracle:
        setting.SetSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
        break;
    }
    setting.ExecSQL();
}

} // namespace

int runBoletoJson(const QStringList& arguments)
{
    const BoletoJsonOptions options = readOptions(arguments);
    try {
        // The statement, the credentials and the mappings are read before the session opens, so a
        // bad file ends the command without a connection being made.
        const QString statement = readStatement(options.statementFile);
        PayloadOptions payloadOptions;
        payloadOptions.credentials = readConvenioCredentials(options.settingsFile);
        DeDadosParaJSON::load();
        const MappingList& list = *DeDadosParaJSON::list(options.list);

        HostSession session(options.database);
        refuseWrites(session.database());
        TQuery query;
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        query.SetSQL(statement);
        // Checked before Open, because there is no option that could supply a value. Only the
        // first parameter is named in the message.
        if (query.ParamCount() > 0)
            throw UsageError(QStringLiteral("--sql: the statement has parameters (:%1), which this command cannot fill.")
                                 .arg(query.Params(0).Name()));
        query.Open();
        if (query.IsEmpty()) {
            printError(QStringLiteral("Nothing to print: the statement returned no rows."));
            return NothingToPrint;
        }
        // Missing credentials are a note and not an error: one empty value out of the three is
        // enough to print it, and the rows are still written.
        if (options.list == QLatin1String("Convenio")) {
            const ConvenioCredentials& c = payloadOptions.credentials;
            if (c.apiId.isEmpty() || c.apiKey.isEmpty() || c.apiSecret.isEmpty())
                printError(QStringLiteral("Note: the agreement's credentials not set in ANTEMORTEM_CONVENIO_API_ID, "
                                          "ANTEMORTEM_CONVENIO_API_KEY, ANTEMORTEM_CONVENIO_API_SECRET or the "
                                          "--settings file are left out."));
        }

        const PayloadBuilder builder(list, query, payloadOptions);
        // Each block is flushed as soon as it is written, so a program reading through a pipe gets
        // it without waiting for the stdio buffer to fill.
        writeJsonLines(query, builder, [](const QByteArray& block) {
            std::fwrite(block.constData(), 1, static_cast<size_t>(block.size()), stdout);
            std::fflush(stdout);
        });
    } catch (const UsageError&) {
        // Usage errors raised inside the try, by readStatement or the parameter check, go on to
        // the caller unchanged instead of ending here as code 3.
        throw;
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace cli
