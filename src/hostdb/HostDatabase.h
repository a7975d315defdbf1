#pragma once
// The host system's database. Embedded: a folder on SQLite, one file per
// schema, attached under the schema names, with the host's stored programs
// registered as SQL functions on each connection. On a server: a
// "postgresql://" address (PgHostDatabase). Every function below takes
// either as its location.
#include <QString>
#include <QStringList>

#include "datalayer/Engine.h"

struct sqlite3;

namespace hostdb {

inline const QStringList& schemaNames()
{
    static const QStringList names{QStringLiteral("ZARIZ"), QStringLiteral("ZARIZ_FIS"),
                                   QStringLiteral("ZARIZ_PEC"), QStringLiteral("ZARIZ_VEN")};
    return names;
}

// The engine driver name under which connections to a host database folder
// are opened by components that connect by themselves ("SERVER NAME" = folder).
inline constexpr const char* kDriverName = "ORACLE";

class HostDatabase {
public:
    // Creates the schema files in a folder (created when missing) and the
    // reference rows. Existing objects are kept.
    static void create(const QString& folder);
    // True when the folder holds the four schema files.
    static bool exists(const QString& folder);

    // Opens a connection on an existing folder under a Qt SQL connection name
    // and registers the stored programs on it. Throws EDatabaseError.
    static void open(const QString& folder, const QString& connectionName);
    static void close(const QString& connectionName);

    // Opens a connection and hands it to the engine in the given session.
    static hDBIDb openHandle(const QString& folder, const QString& connectionName,
                             const QString& session = QString::fromLatin1(DbEngine::kDefaultSession));
    static void closeHandle(hDBIDb handle);

    // Registers the engine driver used by components that connect by themselves.
    static void registerDriver();

    // The SQL dialect a connection opened here speaks.
    static SqlDialect dialectOf(const QString& connectionName);

    // The identifier of a connection's own session (its rows in ZARIZ_SESSION).
    static QString sessionId(const QString& connectionName);
    // Puts the server clock of one connection ahead (positive) or behind.
    static void setClockOffset(const QString& connectionName, qint64 seconds);
    // Stores the salted hash of a role's password (SQLite: a server checks
    // its roles itself).
    static void setRolePassword(const QString& connectionName, const QString& role, const QString& password);
    // Current company selected on a connection; false when none.
    static bool currentCompany(const QString& connectionName, qint64* company);
    // The SQLite handle below a connection this class opened.
    static sqlite3* nativeHandle(const QString& connectionName);
};

} // namespace hostdb
