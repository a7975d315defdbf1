/*
 * Connects a database component to a connection held by the engine, either borrowed through
 * SetHandle or opened by itself in Open; ownsHandle_ records which. Queries find the component by
 * alias, open it on demand and stay attached while they are active. Close undoes both ways,
 * closing the data sets before the connection goes.
 */
#include "Database.h"
#include "Exceptions.h"
#include "Query.h"

#include <algorithm>

TDatabase::TDatabase(QObject* parent) : QObject(parent)
{
    DbEngine::instance().registerDatabase(this);
}

TDatabase::~TDatabase()
{
    Close();
    DbEngine::instance().unregisterDatabase(this);
}

void TDatabase::SetDatabaseName(const QString& alias)
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database."));
    databaseName_ = alias;
}

// A line without '=' counts as a name here, while ParamValue skips it: for the line "TRACE" this
// gives true and ParamValue gives an empty text.
bool TDatabase::HasParam(const QString& name) const
{
    for (const QString& line : params_) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TDatabase::ParamValue(const QString& name) const
{
    for (const QString& line : params_) {
        // The split is at the first '=', so "opt=a=b" yields "a=b".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void TDatabase::SetHandle(hDBIDb handle)
{
    // Setting the current handle again changes nothing, so a connection opened by Open stays
    // owned.
    if (handle == handle_)
        return;
    Close();
    if (!handle)
        return;
    DbEngine& engine = DbEngine::instance();
    if (!engine.isKnown(handle))
        throw EDatabaseError(QStringLiteral("Invalid database handle: it was not given out by this engine."));
    if (engine.sessionOf(handle).compare(sessionName_, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(QStringLiteral("Database handle belongs to session '%1', not to session '%2'.")
                                 .arg(engine.sessionOf(handle), sessionName_));
    handle_ = handle;
    ownsHandle_ = false;
}

void TDatabase::Open()
{
    if (Connected())
        return;
    DbEngine& engine = DbEngine::instance();
    handle_ = engine.openWithDriver(driverName_, params_, sessionName_);
    // Ownership is set before the handler runs, so that Close in the catch block also closes the
    // connection.
    ownsHandle_ = true;
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            Close();
            throw;
        }
    }
}

void TDatabase::CloseDataSets()
{
    // Iterates over a copy, because the Close of an open query calls detachDataSet, which erases
    // from dataSets_.
    const auto open = dataSets_;
    for (const auto& q : open)
        if (q)
            q->Close();
    dataSets_.clear();
}

void TDatabase::Close()
{
    CloseDataSets();
    if (!handle_)
        return;
    hDBIDb handle = handle_;
    const bool owned = ownsHandle_;
    // The fields are cleared before the engine is called, because unregisterConnection closes
    // every component still showing this handle and would come back here.
    handle_ = nullptr;
    ownsHandle_ = false;
    if (owned)
        DbEngine::instance().closeOwnConnection(handle);
}

QSqlDatabase TDatabase::connection() const
{
    if (!handle_)
        throw EDatabaseError(QStringLiteral("Database '%1' is not connected.").arg(databaseName_));
    return DbEngine::instance().connection(handle_);
}

SqlDialect TDatabase::dialect() const
{
    if (!handle_)
        throw EDatabaseError(QStringLiteral("Database '%1' is not connected.").arg(databaseName_));
    return DbEngine::instance().dialect(handle_);
}

void TDatabase::attachDataSet(TQuery* query)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end())
        dataSets_.emplace_back(query);
}

void TDatabase::detachDataSet(TQuery* query)
{
    dataSets_.erase(std::remove_if(dataSets_.begin(), dataSets_.end(),
                                   [&](const QPointer<TQuery>& q) { return !q || q == query; }),
                    dataSets_.end());
}
