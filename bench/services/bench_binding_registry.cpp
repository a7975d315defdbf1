// Times the binding registry's load (every unit read from the compiled-in
// tables, as at module load) and the heap it holds once loaded.
//
//   bench_binding_registry [RUNS]
//
// Prints the median and slowest load over RUNS fresh registries (default 20)
// and the heap the registry holds, against the limits of 50 ms and 20 MB.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "services/BindingRegistry.h"

namespace {

// Bytes allocated on the heap right now, or -1 where the C library cannot say.
long long heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const services::ServiceNamespaces namespaces;

    std::vector<double> millis;
    long long heldBytes = -1;
    for (int i = 0; i < runs; ++i) {
        const long long before = heapInUse();
        QElapsedTimer timer;
        timer.start();
        auto registry = std::make_unique<services::BindingRegistry>(namespaces);
        if (!registry->registerAll()) {
            std::fprintf(stderr, "%s\n", registry->lastError().toUtf8().constData());
            return 1;
        }
        millis.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (before >= 0)
            heldBytes = std::max(heldBytes, heapInUse() - before);
    }
    std::sort(millis.begin(), millis.end());
    std::printf("binding registry load: median %.2f ms, slowest %.2f ms over %d runs (limit 50 ms)\n",
                millis[millis.size() / 2], millis.back(), runs);
    if (heldBytes >= 0)
        std::printf("heap held by the loaded registry: %.2f MB (limit 20 MB)\n", double(heldBytes) / (1024.0 * 1024.0));
    else
        std::printf("heap held by the loaded registry: not available on this C library\n");
    return 0;
}
