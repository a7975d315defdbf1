#pragma once
// The most resident memory this process has held so far.
#include <QtGlobal>

namespace bench {

// In bytes; 0 where the system does not tell.
qint64 peakResidentBytes();

} // namespace bench
