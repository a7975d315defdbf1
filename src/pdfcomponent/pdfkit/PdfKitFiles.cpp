/*
 * Handles the files around a merge: inputs are read whole into memory or mapped read-only, and the
 * output goes through a stream onto a temporary file. openSource builds a Source, whose FileBytes
 * holds the bytes that qpdf parses. PendingOutput lends its stream to the writer, and the result
 * reaches its final place only if commit is called after the last write. Failures become Error
 * with the path and the system's reason, except in MappedFile, which merely stays empty.
 */
#include "PdfKitFiles.h"
#include "PdfKit.h"

#include "platform/FileDescriptor.h"
#include "platform/SystemErrorText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace pdfkit {

std::string cannotWrite(const std::filesystem::path& path, int code)
{
    return "Não foi possível gravar o arquivo " + path.string() + ": " + platform::systemErrorText(code);
}

std::string cannotRead(const std::filesystem::path& path, int code)
{
    return "Não foi possível ler o PDF " + path.string() + ": " + platform::systemErrorText(code);
}

PendingOutput::PendingOutput(const std::filesystem::path& target) : target_(target)
{
    try {
        // A link at the output is replaced by the merged file, never written through.
        save_ = std::make_unique<platform::SafeSave>(target, platform::SafeSave::Links::Replace);
    } catch (const platform::SaveError& error) {
        throw Error(cannotWrite(target, error.code()));
    }
    // fclose closes the descriptor under its stream, so the stream gets a duplicate and the one
    // held by save_ stays open for its commit.
    const int copy = ::dup(save_->descriptor());
    file_ = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
    if (!file_) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        if (copy >= 0)
            ::close(copy);
        throw Error(cannotWrite(target, code));
    }
    // A merged report runs to tens of megabytes: written a megabyte at a
    // time rather than in the few kilobytes of the default buffer.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

PendingOutput::~PendingOutput()
{
    // Runs before save_ is destroyed, so the stream is already closed when an uncommitted file is
    // removed.
    if (file_)
        std::fclose(file_);
}

// To be called once, after the last write: the stream is gone afterwards.
void PendingOutput::commit()
{
    // Closing flushes the buffer, up to a megabyte, so a full disk may show only here; the file
    // must not be moved into place before this succeeds.
    const bool closed = std::fclose(file_) == 0;
    const int code = errno;
    // Cleared even when closing failed, since the destructor would otherwise close the stream a
    // second time.
    file_ = nullptr;
    if (!closed)
        throw Error(cannotWrite(target_, code));
    try {
        save_->commit();
    } catch (const platform::SaveError& error) {
        throw Error(cannotWrite(target_, error.code()));
    }
}

FileBytes::FileBytes(const std::filesystem::path& path)
{
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.get();
    if (fd < 0)
        throw Error(cannotRead(path, errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw Error(cannotRead(path, errno));
    capacity_ = static_cast<size_t>(status.st_size);
    // mmap refuses a length of zero; data() then gives an empty string.
    if (capacity_ == 0)
        return;
    void* memory = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<char*>(memory);
    // One read may deliver less than asked: if 4 of 10 bytes arrive, the next call asks for 6 at
    // offset 4.
    while (size_ < capacity_) { // a file cut short meanwhile gives what it has
        const ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(cannotRead(path, errno));
        if (got == 0)
            break;
        size_ += static_cast<size_t>(got);
    }
}

FileBytes::~FileBytes()
{
    // The whole mapping is released by capacity_, as size_ may be smaller after a short read.
    if (data_)
        ::munmap(data_, capacity_);
}

MappedFile::MappedFile(const std::filesystem::path& path) : file_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat status {};
    // No exception here: callers find out through isOpen().
    if (file_.get() < 0 || ::fstat(file_.get(), &status) != 0 || status.st_size <= 0)
        return;
    void* memory = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file_.get(), 0);
    if (memory == MAP_FAILED)
        return;
    data_ = static_cast<char*>(memory);
    size_ = static_cast<size_t>(status.st_size);
}

MappedFile::~MappedFile()
{
    if (data_)
        ::munmap(data_, size_);
}

std::unique_ptr<Source> openSource(const std::filesystem::path& input)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        throw Error("Arquivo não encontrado: " + input.string());
    // Outside the try block, as reading the file already throws an Error with its own full
    // message.
    auto source = std::make_unique<Source>(input);
    source->pdf.setSuppressWarnings(true);
    try {
        // qpdf reads from this buffer without copying it, so content must live as long as pdf.
        source->pdf.processMemoryFile(input.string().c_str(), source->content.data(), source->content.size());
    } catch (const std::exception& e) {
        throw Error("Não foi possível ler o PDF " + input.string() + ": " + e.what());
    }
    return source;
}

} // namespace pdfkit
