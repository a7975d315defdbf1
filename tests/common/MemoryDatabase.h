#pragma once
// An in-memory SQLite database under an alias of the data layer, for the
// length of a test: the connection, its handle and the database that names it.
#include <QSqlDatabase>

#include "datalayer/Database.h"
#include "datalayer/Engine.h"

class MemoryDatabase {
public:
    explicit MemoryDatabase(const QString& alias) : connectionName_(alias + QStringLiteral("_connection"))
    {
        {
            QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
            sqlite.setDatabaseName(QStringLiteral(":memory:"));
            sqlite.open();
        }
        handle_ = DbEngine::instance().registerConnection(connectionName_, SqlDialect::SQLite);
        database_.SetDatabaseName(alias);
        database_.SetHandle(handle_);
    }
    ~MemoryDatabase()
    {
        database_.SetHandle(nullptr);
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::removeDatabase(connectionName_);
    }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    // The Qt connection underneath, e.g. to close it behind the data layer's back.
    QSqlDatabase connection() const { return QSqlDatabase::database(connectionName_, false); }

private:
    QString connectionName_;
    hDBIDb handle_;
    TDatabase database_;
};
