#include "DemoDatabases.h"

#include <QDir>
#include <QFile>

#include "data/CatalogueQuery.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"

namespace bench {

QString demoDatabase(const QString& dataDir, int lots)
{
    const QString folder = QDir(dataDir).filePath(QStringLiteral("db-%1-lots").arg(lots));
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(marker) && hostdb::HostDatabase::exists(folder))
        return folder;
    QDir(folder).removeRecursively();
    hostdb::DemoOptions options;
    options.date = kSlaughterDate;
    options.days = 1;
    options.lotsPerDay = lots;
    hostdb::DemoData::generate(folder, options);
    QFile done(marker);
    if (!done.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Cannot write %1.").arg(marker));
    return folder;
}

static QString nextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("bench-e2e-%1").arg(++counter);
}

HostConnection::HostConnection(const QString& folder) : HostConnection(folder, nextConnectionName()) {}

HostConnection::HostConnection(const QString& location, const QString& connectionName)
    : connectionName_(connectionName)
{
    handle_ = hostdb::HostDatabase::openHandle(location, connectionName);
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
        database_.reset();
        hostdb::HostDatabase::closeHandle(handle_);
        throw;
    }
}

HostConnection::~HostConnection()
{
    database_.reset();
    hostdb::HostDatabase::closeHandle(handle_);
}

} // namespace bench
