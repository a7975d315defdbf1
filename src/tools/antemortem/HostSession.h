#pragma once
// The command line acting as the host: a connection to a host database folder
// handed to the module's database component under the alias "Data_Base",
// with the session's national-language settings made.
#include <QString>
#include <memory>

#include "datalayer/Engine.h"

class TDatabase;

namespace cli {

class HostSession {
public:
    explicit HostSession(const QString& folder); // throws Exception
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    TDatabase& database() { return *database_; }

private:
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

} // namespace cli
