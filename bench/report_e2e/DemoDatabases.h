#pragma once
// Demo host databases of one slaughter day, generated once and kept, and a
// connection to one of them handed to the module's database component under
// the alias "Data_Base", as the host does.
#include <QDate>
#include <QString>
#include <memory>

#include "datalayer/Engine.h"

class TDatabase;

namespace bench {

inline const QDate kSlaughterDate(2026, 12, 15);

// The folder of a database with that many lots on kSlaughterDate, under
// dataDir; generated on first use. A marker written last tells a complete
// folder from one whose generation was cut short.
QString demoDatabase(const QString& dataDir, int lots);

class HostConnection {
public:
    explicit HostConnection(const QString& folder); // throws Exception
    // A folder or a server address, on a connection of that name.
    HostConnection(const QString& location, const QString& connectionName); // throws Exception
    ~HostConnection();
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;

    const QString& connectionName() const { return connectionName_; }

private:
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

} // namespace bench
