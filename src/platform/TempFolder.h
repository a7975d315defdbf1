#pragma once
// The current user's private folder for the module's temporary files.
#include <QString>

namespace platform {

// <system temporary directory>/antemortem-<user id>, readable and writable by
// the user alone (mode 0700), created when missing. Files with fixed names
// go in here, never straight into the shared temporary directory. Throws
// Exception when the folder cannot be created or when what stands at its
// path is not a folder of this user (another user's folder, a link).
QString privateTempFolder();

} // namespace platform
