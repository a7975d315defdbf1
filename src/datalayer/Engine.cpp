/*
 * Keeps the shared tables of drivers, connection handles and database components. A driver opens a
 * Qt SQL connection, registerConnection wraps its name in a handle, and later calls turn the
 * handle back into a connection, dialect or session. Withdrawing a handle first closes the
 * components using it, which may call back into the engine.
 */
#include "Engine.h"
#include "Database.h"
#include "Exceptions.h"

#include <QHash>
#include <algorithm>
#include <vector>

struct DbiDbHandle {
    QString connectionName;
    SqlDialect dialect;
    QString session;
    QString driverName; // set when the engine opened it through a driver
};

struct DbEngine::Private {
    struct DriverEntry {
        Driver open;
        Closer close;
    };
    QHash<QString, DriverEntry> drivers; // key: upper-case name
    // Held by pointer so that a handle's address, which is its identity to callers, survives
    // growth of the vector.
    std::vector<std::unique_ptr<DbiDbHandle>> handles;
    std::vector<TDatabase*> databases;

    DbiDbHandle* find(hDBIDb h) const
    {
        // Compares addresses only, so a null or withdrawn handle is not read through.
        for (const auto& owned : handles)
            if (owned.get() == h)
                return owned.get();
        return nullptr;
    }
    DbiDbHandle& require(hDBIDb h) const
    {
        DbiDbHandle* entry = find(h);
        if (!entry)
            throw EDatabaseError(QStringLiteral("Invalid database handle."));
        return *entry;
    }
};

DbEngine& DbEngine::instance()
{
    static DbEngine engine;
    return engine;
}

DbEngine::DbEngine() : d(std::make_unique<Private>()) {}
DbEngine::~DbEngine() = default;

void DbEngine::registerDriver(const QString& name, Driver open, Closer close)
{
    d->drivers.insert(name.toUpper(), {std::move(open), std::move(close)});
}

void DbEngine::unregisterDriver(const QString& name)
{
    d->drivers.remove(name.toUpper());
}

bool DbEngine::hasDriver(const QString& name) const
{
    return d->drivers.contains(name.toUpper());
}

hDBIDb DbEngine::registerConnection(const QString& connectionName, SqlDialect dialect,
                                    const QString& session)
{
    if (!QSqlDatabase::contains(connectionName))
        throw EDatabaseError(QStringLiteral("No open connection named '%1'.").arg(connectionName));
    d->handles.push_back(std::make_unique<DbiDbHandle>(DbiDbHandle{connectionName, dialect, session, {}}));
    return d->handles.back().get();
}

void DbEngine::unregisterConnection(hDBIDb handle)
{
    if (!d->find(handle))
        return;
    // Works on a copy of the list, and the entry stays until the components are closed: one that
    // owns the handle calls closeOwnConnection, which needs the entry for its name and driver and
    // then erases it through a nested call here. The erase below then finds nothing.
    const std::vector<TDatabase*> attached = d->databases;
    for (TDatabase* db : attached)
        if (db->Handle() == handle)
            db->Close();
    auto& v = d->handles;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& h) { return h.get() == handle; }), v.end());
}

bool DbEngine::isKnown(hDBIDb handle) const
{
    return handle && d->find(handle);
}

QString DbEngine::sessionOf(hDBIDb handle) const
{
    return d->require(handle).session;
}

QSqlDatabase DbEngine::connection(hDBIDb handle) const
{
    // False keeps Qt from reopening a closed connection, so TQuery::run can see with isOpen that
    // it was lost.
    return QSqlDatabase::database(d->require(handle).connectionName, false);
}

SqlDialect DbEngine::dialect(hDBIDb handle) const
{
    return d->require(handle).dialect;
}

hDBIDb DbEngine::openWithDriver(const QString& driverName, const QStringList& params,
                                const QString& session)
{
    const auto it = d->drivers.constFind(driverName.toUpper());
    if (it == d->drivers.constEnd())
        throw EDatabaseError(QStringLiteral("Driver '%1' is not available.").arg(driverName));
    const OpenedConnection opened = it->open(params);
    hDBIDb handle = registerConnection(opened.connectionName, opened.dialect, session);
    // The driver's key is kept so that closeOwnConnection can find the matching closer;
    // registerConnection alone leaves it empty.
    handle->driverName = driverName.toUpper();
    return handle;
}

void DbEngine::closeOwnConnection(hDBIDb handle)
{
    DbiDbHandle* entry = d->find(handle);
    if (!entry)
        return;
    // Name and driver are fetched first because unregisterConnection destroys the entry; the
    // closer runs last, once the components have let go of the handle.
    const QString name = entry->connectionName;
    const auto it = d->drivers.constFind(entry->driverName);
    unregisterConnection(handle);
    if (it != d->drivers.constEnd() && it->close)
        it->close(name);
}

void DbEngine::registerDatabase(TDatabase* database)
{
    if (std::find(d->databases.begin(), d->databases.end(), database) == d->databases.end())
        d->databases.push_back(database);
}

void DbEngine::unregisterDatabase(TDatabase* database)
{
    auto& v = d->databases;
    v.erase(std::remove(v.begin(), v.end(), database), v.end());
}

TDatabase* DbEngine::findDatabase(const QString& alias) const
{
    // Registration order decides: of two components with the same alias, the one registered first
    // is returned.
    for (TDatabase* db : d->databases)
        if (db->DatabaseName().compare(alias, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}
