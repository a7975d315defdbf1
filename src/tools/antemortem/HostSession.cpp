/*
 * Opens a host database for the length of one object's life and offers it under the name
 * "Data_Base", by which the commands' queries find it. The constructor opens the handle, attaches
 * it to a TDatabase and runs the session's NLS statement; the destructor undoes this in reverse.
 */
#include "HostSession.h"

#include <QAtomicInt>

#include "data/CatalogueQuery.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "hostdb/HostDatabase.h"

namespace cli {

namespace {

QString nextConnectionName()
{
    // Atomic, so sessions created from different threads still get distinct names: cli-0, cli-1
    // and so on.
    static QAtomicInt counter;
    return QStringLiteral("cli-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

HostSession::HostSession(const QString& location) : HostSession(location, nextConnectionName()) {}

HostSession::HostSession(const QString& location, const QString& connectionName) : connectionName_(connectionName)
{
    handle_ = hostdb::HostDatabase::openHandle(location, connectionName_);
    try {
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetLoginPrompt(false);
        database_->SetHandle(handle_);
        TQuery nls;
        nls.SetDatabaseName(QStringLiteral("Data_Base"));
        setCatalogueSql(nls, QStringLiteral("DataModule.SetNlsParameters"));
        nls.ExecSQL();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here. The
        // TDatabase goes first because it still refers to it.
        database_.reset();
        hostdb::HostDatabase::closeHandle(handle_);
        throw;
    }
}

HostSession::~HostSession()
{
    database_.reset();
    hostdb::HostDatabase::closeHandle(handle_);
}

} // namespace cli
