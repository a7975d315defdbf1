#include "PgHostDatabase.h"
#include "PgSession.h"
#include "ServerAddress.h"
#include "ServerLimits.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "datalayer/Exceptions.h"

static void initPgSchemaResources()
{
    Q_INIT_RESOURCE(hostdb);
}

namespace hostdb {

namespace {

// The schema scripts, in the order they are run.
const char* const kScripts[] = {"ZARIZ.sql", "ZARIZ_FIS.sql", "ZARIZ_PEC.sql", "ZARIZ_VEN.sql",
                                "programs.sql", "access.sql", "seed.sql"};

QByteArray script(const char* name)
{
    initPgSchemaResources();
    QFile file(QStringLiteral(":/hostdb/schema/postgresql/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Missing schema resource %1.").arg(QString::fromLatin1(name)));
    return file.readAll();
}

// From the catalogue, which every login may read: for a login that does not
// take the role, and where the role may not use a schema.
const char* kHasTables =
    "SELECT count(*) = 4 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " WHERE (n.nspname, c.relname) IN (('zariz', 'zariz_session'), ('zariz_fis', 'empresa'),"
    " ('zariz_pec', 'lote_abate'), ('zariz_ven', 'entidade'))";

// A value of libpq's "key=value" form, quoted: it may hold blanks.
QString connectionValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString errorText(const QSqlError& error)
{
    return pgMessage((error.databaseText().isEmpty() ? error.text() : error.databaseText()).toUtf8().constData());
}

// Whether the host database is there, with the system's role taken when it
// is, in one round trip. Name look-ups, not a query on pg_class: such a query
// costs a new session some milliseconds of catalogue loading, a look-up a
// fraction of one. The schemas are looked up before the role is taken (any
// login may); the tables after it, as the role, since looking up a table
// needs the right to use its schema, which the login does not inherit. The
// role is taken only where the schemas are, so that a database without them
// says so rather than that the role is missing (a CASE runs its branches in
// order). Null where the role may not use one of the schemas: the catalogue
// then answers (kHasTables).
QString takeRoleWhereHostDatabase()
{
    return QStringLiteral(
               "SELECT CASE WHEN pg_catalog.to_regnamespace('zariz') IS NULL"
               " OR pg_catalog.to_regnamespace('zariz_fis') IS NULL"
               " OR pg_catalog.to_regnamespace('zariz_pec') IS NULL"
               " OR pg_catalog.to_regnamespace('zariz_ven') IS NULL THEN false"
               " WHEN pg_catalog.set_config('role', '%1', false) IS NULL THEN false"
               " WHEN NOT (pg_catalog.has_schema_privilege('zariz', 'USAGE')"
               " AND pg_catalog.has_schema_privilege('zariz_fis', 'USAGE')"
               " AND pg_catalog.has_schema_privilege('zariz_pec', 'USAGE')"
               " AND pg_catalog.has_schema_privilege('zariz_ven', 'USAGE')) THEN NULL"
               " ELSE pg_catalog.to_regclass('zariz.zariz_session') IS NOT NULL"
               " AND pg_catalog.to_regclass('zariz_fis.empresa') IS NOT NULL"
               " AND pg_catalog.to_regclass('zariz_pec.lote_abate') IS NOT NULL"
               " AND pg_catalog.to_regclass('zariz_ven.entidade') IS NOT NULL END")
        .arg(QLatin1String(PgHostDatabase::kRole));
}

// The first column of the first row. A statement without a value is sent as
// it stands (one round trip); one with a value is prepared, executed and
// freed (three).
QVariant scalar(const QString& connectionName, const QString& sql, const QVariant& argument = {})
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (argument.isValid()) {
        if (!q.prepare(sql))
            throw EDatabaseError(errorText(q.lastError()));
        q.addBindValue(argument);
        if (!q.exec())
            throw EDatabaseError(errorText(q.lastError()));
    } else if (!q.exec(sql)) {
        throw EDatabaseError(errorText(q.lastError()));
    }
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

void PgHostDatabase::create(const QString& url)
{
    PgSession session(url);
    session.exec("BEGIN");
    install(session);
    session.exec("COMMIT");
}

void PgHostDatabase::install(PgSession& session)
{
    for (const char* name : kScripts)
        session.exec(script(name));
}

bool PgHostDatabase::exists(const QString& url)
{
    PgSession session(url);
    return session.value(kHasTables) == QLatin1String("t");
}

bool PgHostDatabase::isEmpty(const QString& url)
{
    PgSession session(url);
    return session.value("SELECT count(*) FROM pg_catalog.pg_class c"
                         " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                         " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')"
                         " AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                         " AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%'")
           == QLatin1String("0");
}

void PgHostDatabase::drop(const QString& url)
{
    PgSession session(url);
    drop(session);
}

void PgHostDatabase::drop(PgSession& session)
{
    session.exec("DROP SCHEMA IF EXISTS zariz, zariz_fis, zariz_pec, zariz_ven CASCADE");
}

void PgHostDatabase::open(const QString& url, const QString& connectionName, bool takeRole, const QString& user,
                          const QString& password)
{
    if (QSqlDatabase::contains(connectionName))
        throw EDatabaseError(QStringLiteral("Connection '%1' is already open.").arg(connectionName));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw EDatabaseError(QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed."));
    const auto settings = withConnectionLimits(serverSettings(url), ServerLimits::fromEnvironment());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    QStringList options;
    for (const auto& [key, value] : settings) {
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else
            options << key + QLatin1Char('=') + connectionValue(value);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!user.isEmpty())
        db.setUserName(user);
    if (!password.isEmpty())
        db.setPassword(password);
    try {
        if (!db.open())
            throw EDatabaseError(QStringLiteral("Cannot connect to %1: %2")
                                     .arg(displayAddress(url), errorText(db.lastError())));
        QVariant found = takeRole ? scalar(connectionName, takeRoleWhereHostDatabase()) : QVariant();
        if (found.isNull())
            found = scalar(connectionName, QString::fromLatin1(kHasTables));
        if (!found.toBool())
            throw EDatabaseError(QStringLiteral("%1 holds no host database (schemas ZARIZ, ZARIZ_FIS, ZARIZ_PEC, "
                                                "ZARIZ_VEN): create it with \"antemortem demo-db --out\".")
                                     .arg(displayAddress(url)));
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
}

bool PgHostDatabase::isOpen(const QString& connectionName)
{
    return QSqlDatabase::contains(connectionName)
           && QSqlDatabase::database(connectionName, false).driverName() == QLatin1String("QPSQL");
}

QString PgHostDatabase::sessionId(const QString& connectionName)
{
    return scalar(connectionName, QStringLiteral("SELECT zariz.session_id()")).toString();
}

void PgHostDatabase::setClockOffset(const QString& connectionName, qint64 seconds)
{
    scalar(connectionName, QStringLiteral("SELECT pg_catalog.set_config('zariz.clock_offset', ?, false)"),
           QString::number(seconds));
}

bool PgHostDatabase::currentCompany(const QString& connectionName, qint64* company)
{
    const QVariant value = scalar(connectionName, QStringLiteral("SELECT zariz.pkg_zariz_get_empresa()"));
    if (value.isNull())
        return false;
    if (company)
        *company = static_cast<qint64>(std::llround(value.toDouble()));
    return true;
}

} // namespace hostdb
