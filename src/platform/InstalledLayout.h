#pragma once
// Where a program finds the libraries and helper programs it ships with: beside
// itself in a build tree, or, once installed, in the package's private library
// folder (bin/../lib/<multiarch>/antemortem), which no other package uses.
#include <filesystem>
#include <string>

namespace platform {

// The installed private library folder of a program installed in programFolder.
std::filesystem::path installedLibraryFolder(const std::filesystem::path& programFolder);

// The folder that holds `fileName` for a program in programFolder: the program's
// own folder when the file is there, else the installed private library folder
// when it is there, else the program's own folder (so that a message about the
// missing file names the folder of a build tree).
std::filesystem::path privateLibraryFolder(const std::filesystem::path& programFolder, const std::string& fileName);

} // namespace platform
