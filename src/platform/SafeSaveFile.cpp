/*
 * Buffers nothing itself: each write goes straight to the descriptor of a SafeSave that open()
 * creates and commit() consumes. The first failure is kept in error_, which stops later writes and
 * makes commit() drop the temporary file instead of moving it. A successful open() clears that
 * error.
 */
#include "SafeSaveFile.h"
#include "SafeSave.h"
#include "SystemError.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SafeSaveFile::SafeSaveFile(const QString& target, QObject* parent) : QIODevice(parent), target_(target) {}

// Defined here because unique_ptr needs the complete SafeSave type to delete it.
SafeSaveFile::~SafeSaveFile() = default;

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return false;
    try {
        save_ = std::make_unique<SafeSave>(std::filesystem::path(QFile::encodeName(target_).toStdString()));
    } catch (const SaveError& error) {
        failWith(error.code());
        return false;
    }
    error_ = 0;
    return QIODevice::open(mode | Unbuffered);
}

bool SafeSaveFile::commit()
{
    // A device that was closed without commit still holds save_, so it can be committed; a second
    // commit finds none and returns false.
    if (!save_)
        return false;
    QIODevice::close();
    if (error_ != 0) {
        save_.reset();
        return false;
    }
    try {
        save_->commit();
    } catch (const SaveError& error) {
        failWith(error.code());
        save_.reset();
        return false;
    }
    save_.reset();
    return true;
}

QString SafeSaveFile::destination() const
{
    return save_ ? QFile::decodeName(save_->destination().c_str()) : QString();
}

qint64 SafeSaveFile::size() const
{
    struct stat status {};
    if (!save_ || ::fstat(save_->descriptor(), &status) != 0)
        return 0;
    return status.st_size;
}

qint64 SafeSaveFile::readData(char*, qint64)
{
    return -1;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 size)
{
    if (!save_ || error_ != 0)
        return -1;
    // pwrite may take only part of the data: with 10 bytes at position 100 and 4 taken, the next
    // round writes 6 at 104. The offset comes from pos(), so seeking needs no lseek.
    qint64 written = 0;
    while (written < size) {
        const ssize_t done = ::pwrite(save_->descriptor(), data + written, static_cast<size_t>(size - written),
                                      static_cast<off_t>(pos() + written));
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a full device, since retrying it could loop forever.
        if (done <= 0) {
            failWith(done < 0 ? errno : ENOSPC);
            return -1;
        }
        written += done;
    }
    return written;
}

void SafeSaveFile::failWith(int code)
{
    error_ = code;
    setErrorString(systemErrorMessage(code));
}

} // namespace platform
