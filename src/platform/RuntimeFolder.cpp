#include "RuntimeFolder.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A real folder (not a link to one) owned by this user, closed to everybody else.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
           && (info.st_mode & 07777) == 0700;
}

std::string temporaryFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string folder = configured && *configured == '/' ? configured : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string makeFolder()
{
    const std::string base = temporaryFolder() + "/antemortem-runtime-" + std::to_string(geteuid());
    if (mkdir(base.c_str(), 0700) == 0)
        chmod(base.c_str(), 0700); // the umask may have taken bits Qt insists on
    if (isPrivateFolder(base))
        return base;
    // The name is taken by something that is not ours alone: a random name.
    std::string pattern = base + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return {};
    return buffer.data();
}

} // namespace

std::string ensurePrivateRuntimeFolder()
{
    const char* current = std::getenv("XDG_RUNTIME_DIR");
    if (current && isPrivateFolder(current))
        return current;
    const std::string folder = makeFolder();
    if (!folder.empty())
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

} // namespace platform
