#include "PeakMemory.h"

// The one system-specific call of the benchmarks, kept here: where there is no
// getrusage the figure is simply not reported.
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define ANTEMORTEM_HAS_RUSAGE 1
#endif

namespace bench {

qint64 peakResidentBytes()
{
#ifdef ANTEMORTEM_HAS_RUSAGE
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return static_cast<qint64>(usage.ru_maxrss) * 1024; // kilobytes on Linux
#endif
    return 0;
}

} // namespace bench
