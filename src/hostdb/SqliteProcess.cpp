/*
 * Sets two process-wide SQLite options, the second only if the first succeeds.
 */
#include "SqliteProcess.h"

#include <sqlite3.h>

namespace hostdb {

bool configureSqliteForThisProcess()
{
    return sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK
        && sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

} // namespace hostdb
