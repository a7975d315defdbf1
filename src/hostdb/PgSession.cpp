/*
 * Runs SQL on a PostgreSQL server directly through libpq, without Qt's SQL layer. The constructor
 * connects with the address's settings plus the environment's limits, and the one connection then
 * serves exec(), value() and copyIn() until the destructor ends it. Failures become EDatabaseError
 * with the server's text cut down by pgMessage().
 */
#include "PgSession.h"
#include "LibPq.h"
#include "ServerAddress.h"
#include "ServerLimits.h"

#include <memory>
#include <vector>

#include "datalayer/Exceptions.h"

namespace hostdb {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result result(PGresult* raw)
{
    // Frees results through the loaded table, so nothing links against PQclear; a null result is
    // never passed to it.
    return Result(raw, libpq().clear);
}

} // namespace

// Keeps the first line and drops the severity: "ERROR:  no such table\nLINE 1: ..." becomes "no
// such table". Null gives an empty string.
QString pgMessage(const char* text)
{
    QString message = QString::fromUtf8(text ? text : "").section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:"})
        if (message.startsWith(QLatin1String(severity)))
            message = message.mid(static_cast<int>(qstrlen(severity))).trimmed();
    return message;
}

PgSession::PgSession(const QString& url)
{
    const ServerLimits limits = ServerLimits::fromEnvironment();
    std::vector<QByteArray> keys, values;
    for (const auto& [key, value] : withConnectionLimits(serverSettings(url), limits)) {
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
    }
    // These pointers borrow from the byte arrays above, which must stay unchanged until the
    // connect call returns.
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    // libpq finds the end of both arrays by a null keyword.
    k.push_back(nullptr);
    v.push_back(nullptr);
    conn_ = libpq().connectdbParams(k.data(), v.data(), 0);
    if (!conn_ || libpq().status(conn_) != CONNECTION_OK) {
        // A failed connection is still an object to be finished, and its message has to be copied
        // before that frees it.
        const QString why = conn_ ? pgMessage(libpq().errorMessage(conn_)) : QStringLiteral("out of memory");
        libpq().finish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot connect to %1: %2").arg(displayAddress(url), why));
    }
    // A constructor that throws gets no destructor call, so the connection must be finished here.
    try {
        libpq().setClientEncoding(conn_, "UTF8");
        exec("SET client_min_messages = warning");
    } catch (...) {
        libpq().finish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgSession::~PgSession()
{
    if (conn_)
        libpq().finish(conn_);
}

// Accepts several statements in one text, as a schema script has; the server stops at the first
// that fails.
void PgSession::exec(const QByteArray& sql)
{
    Result r = result(libpq().exec(conn_, sql.constData()));
    const ExecStatusType status = r ? libpq().resultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
}

QString PgSession::value(const QByteArray& sql)
{
    Result r = result(libpq().exec(conn_, sql.constData()));
    const ExecStatusType status = r ? libpq().resultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK)
        throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
    // No row and SQL NULL both come back as a null QString; only a failed statement throws.
    if (libpq().ntuples(r.get()) == 0 || libpq().getisnull(r.get(), 0, 0))
        return {};
    return QString::fromUtf8(libpq().getvalue(r.get(), 0, 0));
}

// The table name enters the statement as it stands, and the rows must already be in COPY's text
// format.
void PgSession::copyIn(const QString& table, const QByteArray& rows)
{
    {
        Result r = result(libpq().exec(conn_, ("COPY " + table.toUtf8() + " FROM STDIN").constData()));
        if (!r || libpq().resultStatus(r.get()) != PGRES_COPY_IN)
            throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
    }
    if (!rows.isEmpty() && libpq().putCopyData(conn_, rows.constData(), static_cast<int>(rows.size())) != 1)
        throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
    if (libpq().putCopyEnd(conn_, nullptr) != 1)
        throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
    bool failed = false;
    // Errors in the rows surface here, and libpq takes no new command until getResult() has
    // returned null, so the loop runs on after a failure.
    while (PGresult* raw = libpq().getResult(conn_)) {
        Result r = result(raw);
        failed = failed || libpq().resultStatus(raw) != PGRES_COMMAND_OK;
    }
    if (failed)
        throw EDatabaseError(pgMessage(libpq().errorMessage(conn_)));
}

} // namespace hostdb
