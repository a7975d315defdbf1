#include "PdfKit.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <random>

namespace pdfkit {

Error::~Error() = default;

namespace {

// A file being written next to its final place; removed unless committed.
class PendingOutput {
public:
    explicit PendingOutput(const std::filesystem::path& target) : target_(target)
    {
        std::random_device random;
        const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
            path_ = folder / ('.' + target.filename().string() + '.' + std::to_string(random()) + ".tmp");
            file_ = std::fopen(path_.string().c_str(), "wbx"); // never reuse an existing name
        }
        if (!file_)
            throw Error("Não foi possível gravar o arquivo " + target.string());
        // A merged report runs to tens of megabytes: written a megabyte at a
        // time rather than in the few kilobytes of the default buffer.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    ~PendingOutput()
    {
        if (file_)
            std::fclose(file_);
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    std::FILE* file() const { return file_; }
    const std::filesystem::path& path() const { return path_; }

    void commit()
    {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed)
            throw Error("Não foi possível gravar o arquivo " + target_.string());
        std::error_code error;
        std::filesystem::rename(path_, target_, error);
        if (error)
            throw Error("Não foi possível gravar o arquivo " + target_.string() + ": " + error.message());
        committed_ = true;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

// The bytes of a whole file, read into memory mapped for them in one go: an
// ordinary buffer of tens of megabytes costs zeroing it first and then a
// page fault for every page the read fills.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path)
    {
        const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        const int fd = file.get();
        if (fd < 0)
            throw Error("Não foi possível ler o PDF " + path.string());
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            throw Error("Não foi possível ler o PDF " + path.string());
        capacity_ = static_cast<size_t>(status.st_size);
        if (capacity_ == 0)
            return;
        void* memory = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(memory);
        while (size_ < capacity_) { // a file cut short meanwhile gives what it has
            const ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Error("Não foi possível ler o PDF " + path.string());
            if (got == 0)
                break;
            size_ += static_cast<size_t>(got);
        }
    }
    ~FileBytes()
    {
        if (data_)
            ::munmap(data_, capacity_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// One input PDF, parsed from a copy of the file in memory: qpdf reads objects
// all over the file, and from a file that costs a seek and a read each (on
// large reports more than half of the merge time).
struct Source {
    explicit Source(const std::filesystem::path& input) : content(input) {}
    FileBytes content;
    QPDF pdf;
};

std::unique_ptr<Source> openSource(const std::filesystem::path& input)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        throw Error("Arquivo não encontrado: " + input.string());
    auto source = std::make_unique<Source>(input);
    source->pdf.setSuppressWarnings(true);
    try {
        source->pdf.processMemoryFile(input.string().c_str(), source->content.data(), source->content.size());
    } catch (const std::exception& e) {
        throw Error("Não foi possível ler o PDF " + input.string() + ": " + e.what());
    }
    return source;
}

} // namespace

void concatenate(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output)
{
    if (inputs.empty())
        throw Error("Nenhum arquivo PDF para juntar.");
    if (output.empty())
        throw Error("Arquivo de saída não informado.");

    // The sources must stay open until the output is written: the copied
    // pages still read their streams from them.
    std::vector<std::unique_ptr<Source>> sources;
    QPDF merged;
    // Damaged inputs make qpdf warn while their pages are copied; the merge
    // either succeeds or fails with its own message, so the warnings are
    // not printed on the caller's standard error.
    merged.setSuppressWarnings(true);
    merged.emptyPDF();
    QPDFPageDocumentHelper pages(merged);
    for (const auto& input : inputs) {
        auto source = openSource(input);
        try {
            for (auto& page : QPDFPageDocumentHelper(source->pdf).getAllPages())
                pages.addPage(page, false);
        } catch (const std::exception& e) {
            throw Error("Não foi possível ler o PDF " + input.string() + ": " + e.what());
        }
        sources.push_back(std::move(source));
    }

    PendingOutput pending(output);
    const std::string description = pending.path().string(); // the writer keeps a pointer to it
    try {
        QPDFWriter writer(merged);
        writer.setOutputFile(description.c_str(), pending.file(), false);
        // Streams are copied as they are stored: joining pages needs no
        // decoding and compressing again.
        writer.setDecodeLevel(qpdf_dl_none);
        // The same inputs give the same bytes: the identifier is computed
        // from the content instead of drawn at random.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const std::exception& e) {
        throw Error("Não foi possível gravar o arquivo " + output.string() + ": " + e.what());
    }
    pending.commit();
}

} // namespace pdfkit
