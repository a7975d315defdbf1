#pragma once
// A host connection handed to a database component under "Data_Base", with
// the session's date format set, as the host program leaves it.
#include <QString>
#include <memory>

#include "data/CatalogueQuery.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "hostdb/HostDatabase.h"

class BenchSession {
public:
    BenchSession(const QString& location, const QString& connectionName) : connectionName_(connectionName)
    {
        handle_ = hostdb::HostDatabase::openHandle(location, connectionName);
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetLoginPrompt(false);
        database_->SetHandle(handle_);
        TQuery nls;
        nls.SetDatabaseName(QStringLiteral("Data_Base"));
        setCatalogueSql(nls, QStringLiteral("DataModule.SetNlsParameters"));
        nls.ExecSQL();
    }
    ~BenchSession()
    {
        database_.reset();
        hostdb::HostDatabase::closeHandle(handle_);
    }
    const QString& connectionName() const { return connectionName_; }

private:
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};
