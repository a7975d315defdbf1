#pragma once
// Saving a file the user keeps: the content goes to a hidden temporary file
// beside its final place, which replaces the file in one step once complete,
// so that a failure or a crash never leaves half a file under its name.
//
// - A new file gets the mode the user's file creation mask allows (0644
//   under umask 022, 0600 under 077); a file that is replaced keeps its mode
//   (and its owner and group where the system lets us keep them).
// - A name that is a symbolic link is saved to the file the link leads to
//   (the temporary file goes to that file's folder); the link stays. A link
//   that another user left in a folder everyone may write to (a shared
//   temporary folder) is refused, as the system refuses to follow it. A
//   writer may choose to replace the link by the file instead.
// - The temporary name is shortened to fit the file system's longest name,
//   so every name the system accepts can be saved.
// - While it is written the temporary file is locked. Saving to a name
//   first removes the unlocked temporary files an earlier save to that name
//   left behind (a process killed meanwhile), never one still being written.
//
// Failures raise SaveError with the system's error number.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class SaveError : public std::runtime_error {
public:
    SaveError(int code, const std::filesystem::path& path);
    ~SaveError() override;
    int code() const { return code_; }                          // errno, or kNotARegularFile
    const std::filesystem::path& path() const { return path_; } // the name being saved

private:
    int code_;
    std::filesystem::path path_;
};

class SafeSave {
public:
    enum class Links {
        Follow,  // save to the file a link leads to
        Replace, // a link at the target is replaced by the file
    };

    // Creates the temporary file for `target`, open for writing.
    explicit SafeSave(const std::filesystem::path& target, Links links = Links::Follow);
    ~SafeSave(); // removes the temporary file unless committed
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // The temporary file's descriptor; it stays ours (a caller that wants a
    // stream of its own opens a duplicate and closes that before commit).
    int descriptor() const { return fd_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    // Where the content lands: the target with its symbolic links followed.
    const std::filesystem::path& destination() const { return destination_; }

    // Moves the temporary file to its place. Everything written through
    // other descriptors must be flushed and closed first.
    void commit();

    // The temporary name for a file called `name` whose folder takes names
    // up to `nameMax` bytes, without its random part: ".NAME." (shortened at a
    // character boundary when needed) to which 6 letters and ".tmp" are added.
    static std::string temporaryPrefix(const std::string& name, long nameMax);

    // Removes the stale temporary files of earlier saves to `destination`
    // (see above). Returns how many it removed.
    static int removeStaleTemporaries(const std::filesystem::path& destination);

private:
    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace platform
