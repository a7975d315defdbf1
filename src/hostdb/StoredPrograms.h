#pragma once
// The host database's stored programs, registered as SQL functions on one
// SQLite connection. Their state (current company, language settings, clock
// offset) belongs to that connection alone.
#include <QString>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace hostdb {

struct ConnectionState;

class StoredPrograms {
public:
    // Registers every function on the connection; the state lives until the
    // connection closes (finalize first with release()).
    static ConnectionState* install(sqlite3* db);
    // Finalizes the cached statements so that the connection can close.
    static void release(ConnectionState* state);

    static QString sessionId(const ConnectionState* state);
    static void setClockOffset(ConnectionState* state, qint64 seconds);
    static std::optional<qint64> company(const ConnectionState* state);
};

// Salted SHA-256 of a password, as stored in ZARIZ.PAPEL.
QString passwordHash(const QString& salt, const QString& password);

} // namespace hostdb
