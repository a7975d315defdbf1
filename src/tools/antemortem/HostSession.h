#pragma once
// The command line acting as the host: a connection to a host database (a
// folder or a server address) handed to the module's database component
// under the alias "Data_Base", with the session's national-language settings
// made. The benchmarks open their databases the same way.
#include <QString>
#include <memory>

#include "datalayer/Engine.h"

class TDatabase;

namespace cli {

class HostSession {
public:
    // On a connection of its own.
    explicit HostSession(const QString& location); // throws Exception
    // On a connection of that name.
    HostSession(const QString& location, const QString& connectionName); // throws Exception
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    TDatabase& database() { return *database_; }
    const QString& connectionName() const { return connectionName_; }

private:
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

} // namespace cli
