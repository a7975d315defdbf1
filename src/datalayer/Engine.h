#pragma once
// The database engine shared by the host and the module in one process. It
// gives out opaque handles for open connections, keeps them per session, and
// knows the database components by their alias.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "DataLayerExport.h"

struct DbiDbHandle; // never defined for callers: a handle is only an identity
using hDBIDb = DbiDbHandle*;

enum class SqlDialect { SQLite, Oracle, PostgreSQL };

class TDatabase;

class DATALAYER_EXPORT DbEngine {
public:
    static constexpr const char* kDefaultSession = "Default";

    // What a driver returns after opening a connection from a parameter list:
    // the name of the Qt SQL connection it opened and the SQL dialect spoken.
    struct OpenedConnection {
        QString connectionName;
        SqlDialect dialect = SqlDialect::SQLite;
    };
    using Driver = std::function<OpenedConnection(const QStringList& params)>;
    using Closer = std::function<void(const QString& connectionName)>;

    static DbEngine& instance();

    // Drivers open connections for components that connect by themselves.
    // Names are matched without regard to case.
    void registerDriver(const QString& name, Driver open, Closer close);
    void unregisterDriver(const QString& name);
    bool hasDriver(const QString& name) const;

    // Gives out a handle for an open Qt SQL connection in a session.
    hDBIDb registerConnection(const QString& connectionName, SqlDialect dialect,
                              const QString& session = QString::fromLatin1(kDefaultSession));
    // Withdraws a handle; components attached to it are closed first.
    void unregisterConnection(hDBIDb handle);

    bool isKnown(hDBIDb handle) const;
    QString sessionOf(hDBIDb handle) const;           // throws for an unknown handle
    QSqlDatabase connection(hDBIDb handle) const;     // throws for an unknown handle
    SqlDialect dialect(hDBIDb handle) const;          // throws for an unknown handle

    // Opens a connection through a registered driver; the handle belongs to
    // the caller, who releases it with closeOwnConnection.
    hDBIDb openWithDriver(const QString& driverName, const QStringList& params,
                          const QString& session = QString::fromLatin1(kDefaultSession));
    void closeOwnConnection(hDBIDb handle);

    // Database components by alias (case-insensitive).
    void registerDatabase(TDatabase* database);
    void unregisterDatabase(TDatabase* database);
    TDatabase* findDatabase(const QString& alias) const;

    ~DbEngine();

private:
    DbEngine();
    struct Private;
    std::unique_ptr<Private> d;
};
