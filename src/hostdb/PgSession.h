#pragma once
// A libpq connection of its own, for the work Qt SQL does not do well:
// running the schema scripts and copying bulk rows in. Closed with the object.
#include <QByteArray>
#include <QString>

struct pg_conn;

namespace hostdb {

class PgSession {
public:
    // Connects to a server address (see ServerAddress.h); throws EDatabaseError.
    explicit PgSession(const QString& url);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Runs one or more statements; throws EDatabaseError with the server's text.
    void exec(const QByteArray& sql);
    // The first column of the first row as text (null QString for Null or no row).
    QString value(const QByteArray& sql);
    // Copies rows in COPY's text format into a table.
    void copyIn(const QString& table, const QByteArray& rows);

private:
    pg_conn* conn_ = nullptr;
};

// The server's message of a failed call, without its severity and position.
QString pgMessage(const char* text);

} // namespace hostdb
