#pragma once
// Demo host databases of one slaughter day, generated once and kept, and a
// connection to one of them handed to the module's database component under
// the alias "Data_Base", as the host does.
#include <QDate>
#include <QString>

#include "tools/antemortem/HostSession.h"

namespace bench {

inline const QDate kSlaughterDate(2026, 12, 15);

// The folder of a database with that many lots on kSlaughterDate, under
// dataDir; generated on first use. A marker written last tells a complete
// folder from one whose generation was cut short.
QString demoDatabase(const QString& dataDir, int lots);

// The connection the benchmarks open is the command line's own host session.
using HostConnection = cli::HostSession;

} // namespace bench
