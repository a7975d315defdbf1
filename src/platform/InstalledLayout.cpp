/*
 * Finds the folder of a shipped file by testing the candidate folders in turn.
 */
#include "InstalledLayout.h"

#ifndef ANTEMORTEM_LIBDIR_FROM_BINDIR
#define ANTEMORTEM_LIBDIR_FROM_BINDIR "../lib/antemortem"
#endif

namespace platform {

std::filesystem::path installedLibraryFolder(const std::filesystem::path& programFolder)
{
    // Resolved as text alone: with the default, "/usr/bin" gives "/usr/lib/antemortem".
    return (programFolder / ANTEMORTEM_LIBDIR_FROM_BINDIR).lexically_normal();
}

std::filesystem::path privateLibraryFolder(const std::filesystem::path& programFolder, const std::string& fileName)
{
    // With an error code exists() does not throw; a failed check counts as not there.
    std::error_code ignored;
    if (std::filesystem::exists(programFolder / fileName, ignored))
        return programFolder;
    const std::filesystem::path installed = installedLibraryFolder(programFolder);
    if (std::filesystem::exists(installed / fileName, ignored))
        return installed;
    return programFolder;
}

} // namespace platform
