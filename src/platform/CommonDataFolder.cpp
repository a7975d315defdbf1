/*
 * Chooses the data folders from environment variables, read again on each call, with fallbacks
 * when they are unset or empty.
 */
#include "CommonDataFolder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path commonDataFolder()
{
    if (const char* configured = std::getenv(kCommonDataDirVariable); configured && *configured)
        return std::filesystem::path(configured);
    return std::filesystem::path("/var/lib");
}

std::filesystem::path userDataFolder()
{
    // A relative value such as "data" is ignored and HOME decides.
    if (const char* configured = std::getenv("XDG_DATA_HOME"); configured && *configured == '/')
        return std::filesystem::path(configured);
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

} // namespace platform
