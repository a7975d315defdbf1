#include "PgSession.h"
#include "ServerAddress.h"

#include <libpq-fe.h>
#include <memory>
#include <vector>

#include "datalayer/Exceptions.h"

namespace hostdb {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

} // namespace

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
    std::vector<QByteArray> keys, values;
    bool timeout = false;
    for (const auto& [key, value] : serverSettings(url)) {
        keys.push_back(key.toUtf8());
        values.push_back(value.toUtf8());
        timeout = timeout || key == QLatin1String("connect_timeout");
    }
    // An unreachable server is an error after a while, never a hang.
    if (!timeout) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    conn_ = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString why = conn_ ? pgMessage(PQerrorMessage(conn_)) : QStringLiteral("out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot connect to %1: %2").arg(displayAddress(url), why));
    }
    PQsetClientEncoding(conn_, "UTF8");
    exec("SET client_min_messages = warning");
}

PgSession::~PgSession()
{
    PQfinish(conn_);
}

void PgSession::exec(const QByteArray& sql)
{
    Result r(PQexec(conn_, sql.constData()), &PQclear);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
}

QString PgSession::value(const QByteArray& sql)
{
    Result r(PQexec(conn_, sql.constData()), &PQclear);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK)
        throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

void PgSession::copyIn(const QString& table, const QByteArray& rows)
{
    {
        Result r(PQexec(conn_, ("COPY " + table.toUtf8() + " FROM STDIN").constData()), &PQclear);
        if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN)
            throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
    }
    if (!rows.isEmpty() && PQputCopyData(conn_, rows.constData(), static_cast<int>(rows.size())) != 1)
        throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
    if (PQputCopyEnd(conn_, nullptr) != 1)
        throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
    bool failed = false;
    while (PGresult* raw = PQgetResult(conn_)) {
        Result r(raw, &PQclear);
        failed = failed || PQresultStatus(raw) != PGRES_COMMAND_OK;
    }
    if (failed)
        throw EDatabaseError(pgMessage(PQerrorMessage(conn_)));
}

} // namespace hostdb
