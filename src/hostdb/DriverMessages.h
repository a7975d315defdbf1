#pragma once
// Qt's PostgreSQL driver frees each prepared statement on the server when
// its query goes, and warns on standard error ("Unable to free statement:
// no connection to the server") when it cannot. After a dropped connection
// that line follows the program's own clear message and says nothing more:
// the server freed the statements with the session. A program that prints
// its errors itself leaves that warning out.

namespace hostdb {

// Installs, once per process, a Qt message handler that drops the driver's
// "Unable to free statement" warnings and hands every other message to the
// handler installed before it.
void quietStatementCleanupWarnings();

} // namespace hostdb
