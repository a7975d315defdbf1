#include "SafeSave.h"
#include "FileDescriptor.h"
#include "SystemErrorText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <random>

namespace platform {

namespace {

// Links followed before the name is taken for a loop, as the system does.
constexpr int kMaxLinks = 40;
// The random part of a temporary name and the ending after it.
constexpr int kRandomLetters = 6;
constexpr std::string_view kTemporaryEnding = ".tmp";
// An earlier writer's random part: 6 letters here, up to 10 digits before.
constexpr size_t kLongestRandomPart = 10;
// The longest name when the file system does not say.
constexpr long kDefaultNameMax = 255;

[[noreturn]] void fail(int code, const std::filesystem::path& path)
{
    throw SaveError(code, path);
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Whether a link may be followed: not one that another user left in a
// folder everyone may write to (a shared temporary folder), unless the
// folder is theirs, as the system itself decides for links it follows.
bool mayFollow(const struct stat& link, const std::filesystem::path& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return false;
    const bool shared = (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// The file a name leads to: the name itself unless it is a symbolic link.
// A link that leads nowhere yet gives the name the new file will take.
std::filesystem::path followLinks(std::filesystem::path path)
{
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT)
                return path;
            fail(errno, path);
        }
        if (!S_ISLNK(status.st_mode))
            return path;
        if (!mayFollow(status, folderOf(path)))
            fail(EACCES, path);
        std::string link(static_cast<size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            fail(errno, path);
        link.resize(static_cast<size_t>(length));
        const std::filesystem::path leadsTo(link);
        path = leadsTo.is_absolute() ? leadsTo : folderOf(path) / leadsTo;
    }
    fail(ELOOP, path);
}

long nameMaxOf(const std::filesystem::path& folder)
{
    errno = 0;
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0)
        return nameMax;
    if (errno != 0)
        fail(errno, folder);
    return kDefaultNameMax;
}

std::string randomLetters()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string letters;
    for (int i = 0; i < kRandomLetters; ++i)
        letters.push_back(kLetters[pick(generator)]);
    return letters;
}

bool isAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether `name` is a temporary name that began with `prefix`.
bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() + kTemporaryEnding.size() || name.substr(0, prefix.size()) != prefix
        || name.substr(name.size() - kTemporaryEnding.size()) != kTemporaryEnding)
        return false;
    const std::string_view random =
        name.substr(prefix.size(), name.size() - prefix.size() - kTemporaryEnding.size());
    if (random.size() > kLongestRandomPart)
        return false;
    for (char c : random)
        if (!isAlphanumeric(c))
            return false;
    return true;
}

// Removes the file at `path` when it is our own regular file that no live
// writer holds locked.
bool removeIfStale(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
        || opened.st_uid != ::geteuid())
        return false;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return false; // being written
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return false; // replaced meanwhile
    return ::unlink(path.c_str()) == 0;
}

} // namespace

SaveError::SaveError(int code, const std::filesystem::path& path)
    : std::runtime_error(path.string() + ": " + systemErrorText(code)), code_(code), path_(path)
{
}

SaveError::~SaveError() = default;

std::string SafeSave::temporaryPrefix(const std::string& name, long nameMax)
{
    const long room = nameMax - 2 - kRandomLetters - static_cast<long>(kTemporaryEnding.size());
    size_t length = name.size();
    if (room < static_cast<long>(length)) {
        length = room > 0 ? static_cast<size_t>(room) : 0;
        // Not inside a character of several bytes.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    return '.' + name.substr(0, length) + '.';
}

int SafeSave::removeStaleTemporaries(const std::filesystem::path& destination)
{
    const std::filesystem::path folder = folderOf(destination);
    long nameMax = kDefaultNameMax;
    errno = 0;
    if (const long given = ::pathconf(folder.c_str(), _PC_NAME_MAX); given > 0)
        nameMax = given;
    const std::string name = destination.filename().string();
    const std::string prefix = temporaryPrefix(name, nameMax);
    const std::string unshortened = '.' + name + '.'; // earlier writers did not shorten
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view entryName(entry->d_name);
        if ((isTemporaryName(entryName, prefix) || isTemporaryName(entryName, unshortened))
            && removeIfStale(folder / entry->d_name))
            ++removed;
    }
    return removed;
}

SafeSave::SafeSave(const std::filesystem::path& target, Links links) : target_(target)
{
    if (target.empty() || !target.has_filename())
        fail(ENOENT, target);
    destination_ = links == Links::Follow ? followLinks(target) : target;
    const std::filesystem::path folder = folderOf(destination_);
    const long nameMax = nameMaxOf(folder);
    const std::string name = destination_.filename().string();
    if (static_cast<long>(name.size()) > nameMax)
        fail(ENAMETOOLONG, target);

    struct stat existing {};
    bool replaces = (links == Links::Follow ? ::stat(destination_.c_str(), &existing)
                                            : ::lstat(destination_.c_str(), &existing))
                    == 0;
    if (!replaces && errno != ENOENT)
        fail(errno, target);
    if (replaces && S_ISLNK(existing.st_mode))
        replaces = false; // the link goes, the new file takes its name
    if (replaces && S_ISDIR(existing.st_mode))
        fail(EISDIR, target);
    if (replaces && !S_ISREG(existing.st_mode))
        fail(kNotARegularFile, target);

    removeStaleTemporaries(destination_);

    const std::string prefix = temporaryPrefix(name, nameMax);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder / (prefix + randomLetters() + std::string(kTemporaryEnding));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST)
                continue;
            fail(errno, target);
        }
        // Locked while written; a cleaner of stale files that took it before
        // the lock has unlinked it: then another name.
        struct stat created {};
        if (::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &created) != 0 || created.st_nlink == 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (fd_ < 0)
        fail(EEXIST, target);

    if (replaces) {
        // The owner first: changing it may clear the mode's special bits.
        if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0
            && ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Another's file, of a group we are not in: it becomes ours, its
            // mode still applies.
        }
        if (::fchmod(fd_, existing.st_mode & 07777) != 0) {
            const int code = errno;
            ::unlink(temporary_.c_str());
            ::close(fd_);
            fd_ = -1;
            fail(code, target);
        }
    }
}

SafeSave::~SafeSave()
{
    if (!committed_ && fd_ >= 0)
        ::unlink(temporary_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
}

void SafeSave::commit()
{
    if (committed_ || fd_ < 0)
        return;
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0)
        fail(errno, target_);
    committed_ = true;
    ::close(fd_); // the lock goes with it
    fd_ = -1;
}

} // namespace platform
