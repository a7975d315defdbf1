#include "HostSession.h"

#include <QAtomicInt>

#include "data/CatalogueQuery.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "hostdb/HostDatabase.h"

namespace cli {

HostSession::HostSession(const QString& folder)
{
    static QAtomicInt counter;
    handle_ = hostdb::HostDatabase::openHandle(folder, QStringLiteral("cli-%1").arg(counter.fetchAndAddRelaxed(1)));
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

HostSession::~HostSession()
{
    database_.reset();
    hostdb::HostDatabase::closeHandle(handle_);
}

} // namespace cli
