#include "CommonDataFolder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path commonDataFolder()
{
    if (const char* configured = std::getenv(kCommonDataDirVariable); configured && *configured)
        return std::filesystem::path(configured);
    return std::filesystem::path("/var/lib");
}

} // namespace platform
