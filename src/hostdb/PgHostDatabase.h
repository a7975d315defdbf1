#pragma once
// The host system's database on a PostgreSQL server: one database holding
// the four schemas, the stored programs as SQL functions, the system's rights
// in the role zariz_user, and parameter rows kept apart per session by the
// server's row-level security.
#include <QString>

namespace hostdb {

class PgHostDatabase {
public:
    // The role that carries the system's rights; logins are granted it
    // without inheriting it and switch to it after logging in.
    static constexpr const char* kRole = "zariz_user";

    // Installs the schemas, programs, rights and reference rows (kept when
    // they exist). The address's login must own what it installs: a
    // superuser or a member of pg_read_all_stats.
    static void create(const QString& url);
    // The same on a session of the caller's, inside the caller's transaction.
    static void install(class PgSession& session);
    // True when the database holds the host database's tables.
    static bool exists(const QString& url);
    // True when the database holds no table, view or sequence of anyone's.
    static bool isEmpty(const QString& url);
    // Drops the four schemas and everything in them.
    static void drop(const QString& url);
    // The same on a session of the caller's, inside the caller's transaction.
    static void drop(class PgSession& session);

    // Opens a Qt SQL connection, switches it to the system's role and checks
    // that the schemas are there. Throws EDatabaseError with a clear message.
    // A login and password of the deployment settings replace the address's
    // login and the environment's password.
    static void open(const QString& url, const QString& connectionName, bool takeRole = true,
                     const QString& user = {}, const QString& password = {});
    static bool isOpen(const QString& connectionName);

    static QString sessionId(const QString& connectionName);
    static void setClockOffset(const QString& connectionName, qint64 seconds);
    static bool currentCompany(const QString& connectionName, qint64* company);
};

} // namespace hostdb
