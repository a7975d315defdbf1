#pragma once
// SQLite's settings for the whole process, made by a program before its
// first connection opens. Every connection here is used by one thread at a
// time (Qt SQL's rule), so SQLite need not lock a connection on every call;
// and it keeps no memory statistics, which take a process-wide lock on each
// of its many allocations. Once SQLite is in use the settings can no longer
// change: then nothing happens and false is returned.

namespace hostdb {

bool configureSqliteForThisProcess();

} // namespace hostdb
