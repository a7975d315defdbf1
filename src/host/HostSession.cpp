/*
 * Opens the host database, prepares the session and runs the host's own SQL on it. The constructor
 * checks the location, opens the handle, sets the NLS parameters and registers the engine driver
 * last; the destructor undoes the last and the second of these in reverse order. Statements go
 * through run, which turns a failure into a StartupError, with their text picked by statementsOf
 * where SQLite and PostgreSQL differ. Selecting the company and writing or discarding the
 * parameter rows act on this same named connection.
 */
#include "HostSession.h"
#include "HostOptions.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>

#include "datalayer/Exceptions.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/ServerAddress.h"

namespace host {

namespace {

// SQLite's own words for files this user cannot write to ("attempt to write
// a readonly database"), or a folder where it cannot create its journal
// ("unable to open database file"), name neither the folder nor the cause;
// the host writes its session's parameters there, so it says both.
QString failureText(const QString& folder, const QSqlError& error)
{
    constexpr int sqliteReadOnly = 8;  // SQLITE_READONLY and its extended codes
    constexpr int sqliteCantOpen = 14; // SQLITE_CANTOPEN and its extended codes
    bool numeric = false;
    // SQLite keeps the primary code in the low byte and the detail above it: the extended code
    // 1032 masks to 8, a read-only error.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // A server's error codes can be numeric too and could mask to 8 or 14 by chance, so server
    // addresses are ruled out. Code 14 has other causes as well, hence the test that the folder
    // really is not writable.
    const bool readOnly = numeric && !hostdb::isServerAddress(folder)
        && (code == sqliteReadOnly
            || (code == sqliteCantOpen && ::access(QFile::encodeName(folder).constData(), W_OK) != 0));
    if (!readOnly)
        return error.text();
    return QStringLiteral("The host database folder %1 is read-only: the host writes its session's parameters there, "
                          "so this user must be allowed to write to the folder and its files (%2).")
        .arg(QDir::toNativeSeparators(folder), error.text());
}

QSqlQuery run(const QString& connectionName, const QString& folder, const QString& sql,
              const QVariantList& values = {})
{
    // The false keeps Qt from opening the connection by itself: it must have been opened by the
    // constructor.
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (!q.prepare(sql))
        throw StartupError(failureText(folder, q.lastError()), ExitFailure);
    // Values are bound by position, so their order must match the question marks in the SQL.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw StartupError(failureText(folder, q.lastError()), ExitFailure);
    // The query stands before its first row; callers must call next() before reading a value.
    return q;
}

// The host's own statements, in the dialect of its database. On a server the
// parameter rows need no session key: the server keeps them to the session.
struct HostStatements {
    const char* setNls;
    const char* setCompany;
    const char* insertParameter;
    const char* deleteParameters;
};
// Both sets must take the same placeholders in the same order, since one call site serves both.
// The double quotes make a name such as ZARIZ.SESSION_ID a single function name, dot included. The
// 5 in substr is the length of "*BDE*", the prefix that writeSessionParameters puts on the names.
const HostStatements kSqlite{
    "select \"ZARIZ.SET_NLS_PARAMETERS\"()",
    "select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(?)",
    "insert into ZARIZ.ZARIZ_SESSION (SESSION_ID, NAME, C_VALUE, N_VALUE) values (\"ZARIZ.SESSION_ID\"(), ?, ?, ?)",
    "delete from ZARIZ.ZARIZ_SESSION where SESSION_ID = \"ZARIZ.SESSION_ID\"() and substr(NAME, 1, 5) = '*BDE*'",
};
const HostStatements kPostgres{
    "select zariz.set_nls_parameters()",
    "select zariz.pkg_zariz_set_empresa(?)",
    "insert into zariz.zariz_session (name, c_value, n_value) values (?, ?, ?)",
    "delete from zariz.zariz_session where name like '*BDE*%'",
};

const HostStatements& statementsOf(const QString& connectionName)
{
    return hostdb::HostDatabase::dialectOf(connectionName) == SqlDialect::PostgreSQL ? kPostgres : kSqlite;
}

// A folder is named by its absolute path; a server address as it is.
QString databaseLocation(const QString& database)
{
    // The absolute path keeps the location valid if the working directory changes later.
    return hostdb::isServerAddress(database) ? database : QDir(database).absolutePath();
}

} // namespace

void HostSession::requireDatabaseFolder(const QString& databaseFolder)
{
    if (hostdb::isServerAddress(databaseFolder))
        return; // the server answers for itself when the host connects
    const QString folder = QDir(databaseFolder).absolutePath();
    // Two messages for two mistakes: a path that does not exist, and an existing folder without
    // the schema files.
    if (!QDir(folder).exists())
        throw StartupError(QStringLiteral("Host database folder not found: %1").arg(folder), ExitFailure);
    if (!hostdb::HostDatabase::exists(folder))
        throw StartupError(QStringLiteral("Not a host database folder (schema files missing): %1").arg(folder),
                           ExitFailure);
}

HostSession::HostSession(const QString& databaseFolder)
    : folder_(databaseLocation(databaseFolder)), connectionName_(QStringLiteral("zariz-host"))
{
    requireDatabaseFolder(folder_);
    try {
        handle_ = hostdb::HostDatabase::openHandle(folder_, connectionName_);
    } catch (const Exception& error) {
        throw StartupError(QStringLiteral("Cannot open the host database %1: %2")
                               .arg(hostdb::displayAddress(folder_), error.message()),
                           ExitFailure);
    }
    try {
        run(connectionName_, folder_, QString::fromLatin1(statementsOf(connectionName_).setNls));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle opened above has to be
        // closed here.
        hostdb::HostDatabase::closeHandle(handle_);
        throw;
    }
    hostdb::HostDatabase::registerDriver();
}

HostSession::~HostSession()
{
    // The driver goes before the handle, the reverse of the constructor's order.
    DbEngine::instance().unregisterDriver(QString::fromLatin1(hostdb::kDriverName));
    hostdb::HostDatabase::closeHandle(handle_);
}

qint64 HostSession::selectCompany(std::optional<qint64> company)
{
    QSqlQuery q = company
        ? run(connectionName_, folder_, QStringLiteral("select CODIGO_EMPRESA from ZARIZ_FIS.EMPRESA where CODIGO_EMPRESA = ?"),
              {*company})
        : run(connectionName_, folder_, QStringLiteral("select min(CODIGO_EMPRESA) from ZARIZ_FIS.EMPRESA"));
    // A given code that does not exist yields no row, while min() over an empty table yields one
    // row holding Null; both tests are needed.
    if (!q.next() || q.value(0).isNull())
        throw StartupError(company ? QStringLiteral("No company %1 in the host database.").arg(*company)
                                   : QStringLiteral("The host database has no company."),
                           ExitFailure);
    const qint64 selected = q.value(0).toLongLong();
    run(connectionName_, folder_, QString::fromLatin1(statementsOf(connectionName_).setCompany), {selected});
    return selected;
}

QString HostSession::companyName(qint64 company) const
{
    QSqlQuery q = run(connectionName_, folder_, QStringLiteral("select RAZAO_SOCIAL from ZARIZ_FIS.EMPRESA where CODIGO_EMPRESA = ?"),
                      {company});
    // An unknown company gives an empty name, not an error.
    return q.next() ? q.value(0).toString() : QString();
}

void HostSession::writeSessionParameters(const std::vector<std::pair<QString, QString>>& parameters)
{
    // The number goes into N_VALUE and starts at 1, so the first pair from sessionParameters is
    // stored as "*BDE*SERVER NAME" with 1.
    int position = 0;
    for (const auto& [name, value] : parameters)
        run(connectionName_, folder_, QString::fromLatin1(statementsOf(connectionName_).insertParameter),
            {QStringLiteral("*BDE*") + name, value, ++position});
}

void HostSession::discardSessionParameters()
{
    run(connectionName_, folder_, QString::fromLatin1(statementsOf(connectionName_).deleteParameters));
}

} // namespace host
