#pragma once
// Limits that keep every connection to a server from waiting forever: for
// the connection itself (connect timeout, TCP keep-alives, so that a server
// that stops answering or a network that breaks is noticed), for a lock
// another session holds, and for one statement. Each limit that runs out
// ends the statement with the server's error, as any failed statement does.
//
// The lock and statement limits are settings of the environment:
//   ANTEMORTEM_PG_LOCK_TIMEOUT        seconds to wait for a lock (default 30)
//   ANTEMORTEM_PG_STATEMENT_TIMEOUT   seconds one statement may run (default 600)
#include <QString>
#include <utility>
#include <vector>

namespace hostdb {

struct ServerLimits {
    static constexpr int kDefaultConnectSeconds = 10;
    // libpq waits forever for 0 and takes 1 as 2.
    static constexpr int kMinConnectSeconds = 2;
    static constexpr int kDefaultLockSeconds = 30;
    // A report of 100,000 lots takes seconds; a slow server many times that.
    static constexpr int kDefaultStatementSeconds = 600;

    // Memory one sort or hash of a statement may take before it spills to
    // disk: enough for the report of a day of 100,000 lots.
    static constexpr const char* kWorkMem = "16MB";

    int lockSeconds = kDefaultLockSeconds;
    int statementSeconds = kDefaultStatementSeconds;

    // The limits the environment sets; throws EDatabaseError for a value
    // that is not a whole number of seconds from 1 on.
    static ServerLimits fromEnvironment();

};

// A server address's settings with the limits added: a connect timeout of at
// least kMinConnectSeconds (the default when the address sets none, or 0),
// TCP keep-alives unless the address sets them, and the lock and statement
// limits, the memory of a sort or hash (kWorkMem) and no JIT compiling as the
// session's start-up options (before the address's own "options", which may
// set them otherwise). The session's strings follow the
// SQL standard whatever the role or database says (a backslash in a literal
// is a backslash): the statements and the Qt driver's quoting rely on it.
std::vector<std::pair<QString, QString>> withConnectionLimits(std::vector<std::pair<QString, QString>> settings,
                                                              const ServerLimits& limits);

} // namespace hostdb
