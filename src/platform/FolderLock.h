#pragma once
// An exclusive lock on a folder among cooperating processes (flock on the
// folder itself): held while the object lives and released by the system
// when the process ends, also when it is killed, so nothing is left behind
// in the folder to clean up.
#include <string>

#include "FileDescriptor.h"

namespace platform {

class FolderLock {
public:
    // Takes the lock without waiting. A folder that cannot be opened, or a
    // file system without locks, leaves the lock not taken and not busy.
    explicit FolderLock(const std::string& folder);

    // True when another process holds the lock.
    bool busy() const { return busy_; }

private:
    FileDescriptor fd_;
    bool busy_ = false;
};

} // namespace platform
