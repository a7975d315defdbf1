#pragma once
// The machine-wide folder for application data shared by all users, and the
// current user's own data folder.
#include <filesystem>

namespace platform {

// The environment variable that replaces the common data folder (tests, or a
// machine that keeps shared data elsewhere).
inline constexpr char kCommonDataDirVariable[] = "ANTEMORTEM_COMMON_DATA_DIR";

// /var/lib, or the folder named by ANTEMORTEM_COMMON_DATA_DIR. Not created.
std::filesystem::path commonDataFolder();

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; empty when
// the user has no home folder. Not created.
std::filesystem::path userDataFolder();

} // namespace platform
