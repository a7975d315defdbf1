/*
 * Opens the folder and tries flock on it, keeping the descriptor open to keep the lock.
 */
#include "FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace platform {

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_.get() < 0)
        return;
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        // Interrupted by a signal: try again.
        if (errno == EINTR)
            continue;
        busy_ = errno == EWOULDBLOCK;
        return;
    }
}

} // namespace platform
