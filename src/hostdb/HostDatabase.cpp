/*
 * Creates, opens, queries and closes the host database, passing server addresses on to
 * PgHostDatabase and serving folders through SQLite. An embedded connection is an in-memory main
 * database with the schema files attached to it. The program state that open() gets from
 * StoredPrograms::install() is kept in one map under the connection name, where the session, clock
 * and company calls look it up until close() takes it out. Once a connection is open, calls no
 * longer see its address, so they choose the side by asking PgHostDatabase::isOpen() about the
 * name.
 */
#include "HostDatabase.h"
#include "PgHostDatabase.h"
#include "ServerAddress.h"
#include "SqliteStatement.h"
#include "StoredPrograms.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "datalayer/Exceptions.h"

// Stands at global scope because Q_INIT_RESOURCE declares a function that must not land inside a
// namespace. The explicit call keeps the resources available when this code is linked from a
// static library, where the linker could otherwise drop them.
static void initHostDbResources()
{
    Q_INIT_RESOURCE(hostdb);
}

namespace hostdb {

namespace {

// Holds embedded connections only: a server connection never gets an entry, which is why the
// callers test for PostgreSQL before they look here.
QHash<QString, ConnectionState*>& states()
{
    static QHash<QString, ConnectionState*> map;
    return map;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    // Qt wraps the native pointer in a QVariant whose type name tells which driver made it. The
    // name check is what makes the cast below valid; constData() points at the stored pointer,
    // hence the extra dereference. The handle belongs to Qt and lasts only while the connection is
    // open.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("Not a SQLite connection."));
    return *static_cast<sqlite3* const*>(v.constData());
}

QString resourceText(const QString& name)
{
    initHostDbResources();
    QFile file(QStringLiteral(":/hostdb/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Missing schema resource %1.").arg(name));
    return QString::fromUtf8(file.readAll());
}

QString schemaFile(const QString& folder, const QString& schema)
{
    return QDir(folder).filePath(schema + QStringLiteral(".db"));
}

// Turns an unknown, closed or server connection name into an EDatabaseError, so that callers can
// use the pointer without a null check.
ConnectionState* requireState(const QString& connectionName)
{
    ConnectionState* state = states().value(connectionName);
    if (!state)
        throw EDatabaseError(QStringLiteral("No host database connection named '%1'.").arg(connectionName));
    return state;
}

// Attaches one schema file and reads its catalogue, so that a file that is
// no database, one cut short or one without tables (SQLite takes an empty
// file for an empty database) fails at connect with its name instead of in
// the middle of the first statement that reaches it.
void attachSchema(sqlite3* handle, const QString& folder, const QString& schema)
{
    const QString file = schemaFile(folder, schema);
    sqlite3_int64 objects = 0;
    try {
        SqliteStatement attach(handle, "ATTACH DATABASE ?1 AS ?2");
        attach.bind(1, file.toStdString()).bind(2, schema.toStdString());
        attach.run();
        // A schema name is an identifier and cannot be a bound parameter, so it is quoted into the
        // text. Counting the catalogue rows makes SQLite read the file, which ATTACH alone may put
        // off.
        const QByteArray read = "SELECT count(*) FROM \"" + schema.toUtf8() + "\".sqlite_master";
        SqliteStatement count(handle, read.constData());
        if (sqlite3_step(count.get()) != SQLITE_ROW)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
        objects = sqlite3_column_int64(count.get(), 0);
    } catch (const EDatabaseError& error) {
        // Adds the file's path to whatever SQLite reported, as its own text does not say which of
        // the attached files failed.
        throw EDatabaseError(QStringLiteral("Host database file %1 cannot be read as a database: %2")
                                 .arg(QDir::toNativeSeparators(file), error.message()));
    }
    // Tested outside the try block, so that this message is not wrapped in the "cannot be read"
    // one.
    if (objects == 0)
        throw EDatabaseError(QStringLiteral("Host database file %1 is empty: it holds none of the %2 schema's tables, "
                                            "so it is not a host database file.")
                                 .arg(QDir::toNativeSeparators(file), schema));
}

} // namespace

// For a folder this checks only that each schema has a regular file, not what is in it; one
// missing file is enough for false. The contents are checked by open().
bool HostDatabase::exists(const QString& folder)
{
    if (isServerAddress(folder))
        return PgHostDatabase::exists(folder);
    for (const QString& schema : schemaNames())
        if (!QFileInfo(schemaFile(folder, schema)).isFile())
            return false;
    return true;
}

void HostDatabase::create(const QString& folder)
{
    if (isServerAddress(folder)) {
        PgHostDatabase::create(folder);
        return;
    }
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("Cannot create the folder %1.").arg(folder));
    // Attaching creates each schema file; the objects come from the schema scripts.
    static QAtomicInt counter;
    // The counter gives each call its own Qt connection name, such as hostdb-create-0 and then
    // hostdb-create-1, so that one creation does not replace the connection of another.
    const QString name = QStringLiteral("hostdb-create-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The main database stays in memory, so the folder receives the schema files and no
        // further one.
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw EDatabaseError(db.lastError().text());
        sqlite3* handle = sqliteHandle(db);
        try {
            // All files are attached before the first script runs, so a script can name objects of
            // another schema. The seed rows come last because they need the tables.
            for (const QString& schema : schemaNames()) {
                SqliteStatement attach(handle, "ATTACH DATABASE ?1 AS ?2");
                attach.bind(1, schemaFile(folder, schema).toStdString()).bind(2, schema.toStdString());
                attach.run();
            }
            for (const QString& schema : schemaNames())
                execSql(handle, resourceText(schema + QStringLiteral(".sql")).toUtf8().constData());
            execSql(handle, resourceText(QStringLiteral("seed.sql")).toUtf8().constData());
        } catch (...) {
            // Qt wants no QSqlDatabase copy left when a connection is removed. The local one is
            // therefore closed and reset first, and only then is the name given up.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    // Runs after the block has ended, when the local QSqlDatabase copy is gone; inside it Qt would
    // warn that the connection is still in use.
    QSqlDatabase::removeDatabase(name);
}

void HostDatabase::open(const QString& folder, const QString& connectionName)
{
    if (isServerAddress(folder)) {
        PgHostDatabase::open(folder, connectionName);
        return;
    }
    if (!QFileInfo(folder).isDir())
        throw EDatabaseError(QStringLiteral("Host database folder not found: %1").arg(folder));
    // The files are checked before anything is attached, because ATTACH would create a missing one
    // as an empty database. The error names the first file that is absent.
    for (const QString& schema : schemaNames())
        if (!QFileInfo(schemaFile(folder, schema)).isFile())
            throw EDatabaseError(QStringLiteral("Host database file missing: %1").arg(schemaFile(folder, schema)));
    if (QSqlDatabase::contains(connectionName))
        throw EDatabaseError(QStringLiteral("Connection '%1' is already open.").arg(connectionName));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    // A statement that meets another connection's lock retries for up to 5000 ms, that is five
    // seconds, before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    try {
        if (!db.open())
            throw EDatabaseError(db.lastError().text());
        sqlite3* handle = sqliteHandle(db);
        for (const QString& schema : schemaNames())
            attachSchema(handle, folder, schema);
        states().insert(connectionName, StoredPrograms::install(handle));
        // The one-row table that statements written for the host's server select from.
        // Sorting and grouping of large reports stay in memory. (Set before
        // any temporary object exists: changing it drops them.)
        execSql(handle, "PRAGMA temp_store = MEMORY");
        // A temporary view lives in this connection's own temp schema, so no schema file is
        // changed and each connection has to create it again.
        execSql(handle, "CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY");
    } catch (...) {
        // Leaves no half-opened connection under the name; otherwise the next attempt would be
        // refused as already open.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
}

void HostDatabase::close(const QString& connectionName)
{
    // A connection closed behind this class's back took its programs' state
    // with it (SQLite frees it with the connection): only an open one has
    // statements left to finalize.
    const bool open = QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
    // The state leaves the map whether or not the connection is still open, so a later open()
    // under the same name starts afresh. Releasing it has to come before db.close(), while the
    // SQLite handle still exists.
    if (ConnectionState* state = states().take(connectionName); state && open)
        StoredPrograms::release(state);
    // Makes closing an unknown or already closed name a harmless no-op.
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

hDBIDb HostDatabase::openHandle(const QString& folder, const QString& connectionName, const QString& session)
{
    open(folder, connectionName);
    try {
        return DbEngine::instance().registerConnection(connectionName, dialectOf(connectionName), session);
    } catch (...) {
        // The caller gets no handle when registration fails and could not close the connection
        // through one, so it is closed here.
        close(connectionName);
        throw;
    }
}

void HostDatabase::closeHandle(hDBIDb handle)
{
    if (!DbEngine::instance().isKnown(handle))
        return;
    // The name has to be read before the handle is unregistered, since the engine finds it through
    // the handle. An unknown handle has already been turned away above.
    const QString name = DbEngine::instance().connection(handle).connectionName();
    DbEngine::instance().unregisterConnection(handle);
    close(name);
}

void HostDatabase::registerDriver()
{
    static QAtomicInt counter;
    DbEngine::instance().registerDriver(
        QString::fromLatin1(kDriverName),
        [](const QStringList& params) {
            QString folder;
            // Keys are compared without regard to case, and the last matching line wins. Only the
            // first '=' separates key from value: "SERVER NAME=/data/a=b" gives "/data/a=b".
            for (const QString& line : params)
                if (line.section(QLatin1Char('='), 0, 0).compare(QLatin1String("SERVER NAME"), Qt::CaseInsensitive) == 0)
                    folder = line.section(QLatin1Char('='), 1);
            if (folder.isEmpty())
                throw EDatabaseError(QStringLiteral("No SERVER NAME in the connection parameters."));
            const QString name = QStringLiteral("hostdb-own-%1").arg(counter.fetchAndAddRelaxed(1));
            if (isServerAddress(folder)) {
                // The log-in of the deployment settings; its password never
                // travels in the address.
                QString user, password;
                for (const QString& line : params) {
                    const QString key = line.section(QLatin1Char('='), 0, 0);
                    if (key.compare(QLatin1String("USER NAME"), Qt::CaseInsensitive) == 0)
                        user = line.section(QLatin1Char('='), 1);
                    else if (key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
                        password = line.section(QLatin1Char('='), 1);
                }
                // The role is the connecting component's to take.
                PgHostDatabase::open(folder, name, false, user, password);
            } else {
                open(folder, name);
            }
            return DbEngine::OpenedConnection{name, dialectOf(name)};
        },
        [](const QString& connectionName) { close(connectionName); });
}

// Any name that is not an existing QPSQL connection counts as SQLite, even an unknown one; the
// callers that go on to requireState() then get its error.
SqlDialect HostDatabase::dialectOf(const QString& connectionName)
{
    return PgHostDatabase::isOpen(connectionName) ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

QString HostDatabase::sessionId(const QString& connectionName)
{
    if (PgHostDatabase::isOpen(connectionName))
        return PgHostDatabase::sessionId(connectionName);
    return StoredPrograms::sessionId(requireState(connectionName));
}

void HostDatabase::setClockOffset(const QString& connectionName, qint64 seconds)
{
    if (PgHostDatabase::isOpen(connectionName)) {
        PgHostDatabase::setClockOffset(connectionName, seconds);
        return;
    }
    StoredPrograms::setClockOffset(requireState(connectionName), seconds);
}

bool HostDatabase::currentCompany(const QString& connectionName, qint64* company)
{
    if (PgHostDatabase::isOpen(connectionName))
        return PgHostDatabase::currentCompany(connectionName, company);
    // The pointer may be null when only the yes or no matters. Without a selected company the
    // caller's variable is left untouched.
    const auto value = StoredPrograms::company(requireState(connectionName));
    if (value && company)
        *company = *value;
    return value.has_value();
}

void HostDatabase::setRolePassword(const QString& connectionName, const QString& role, const QString& password)
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    // Each call draws a new 64-bit salt, written in hexadecimal, and stores it beside the hash,
    // because checking a password later needs the same salt. The role name is stored in upper
    // case, so "abc" and "ABC" are one role.
    const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO ZARIZ.PAPEL (NOME, SALT, HASH_SENHA) VALUES (?, ?, ?)"));
    q.addBindValue(role.toUpper());
    q.addBindValue(salt);
    q.addBindValue(passwordHash(salt, password));
    if (!q.exec())
        throw EDatabaseError(q.lastError().databaseText());
}

sqlite3* HostDatabase::nativeHandle(const QString& connectionName)
{
    // Called for its exception alone: a name that has no state here, a server connection included,
    // is refused before Qt is asked for a handle.
    requireState(connectionName);
    return sqliteHandle(QSqlDatabase::database(connectionName, false));
}

} // namespace hostdb
