#pragma once
// The files the PDF kit reads and writes: an output written beside its final
// place, an input read into memory, and an input parsed by qpdf.
#include <qpdf/QPDF.hh>

#include "platform/FileDescriptor.h"
#include "platform/SafeSave.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace pdfkit {

// "Não foi possível gravar o arquivo PATH: REASON", the reason worded from
// the system's error number.
std::string cannotWrite(const std::filesystem::path& path, int code);
// "Não foi possível ler o PDF PATH: REASON".
std::string cannotRead(const std::filesystem::path& path, int code);

// The output file, saved safely (platform::SafeSave: beside its final place,
// the user's file creation mask or the replaced file's mode, removed unless
// committed; a link at the output is replaced), written through a stream.
class PendingOutput {
public:
    explicit PendingOutput(const std::filesystem::path& target);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    std::FILE* file() const { return file_; }
    const std::filesystem::path& path() const { return save_->temporaryPath(); }

    // Closes the file and moves it to its final place.
    void commit();

private:
    std::filesystem::path target_;
    std::unique_ptr<platform::SafeSave> save_;
    std::FILE* file_ = nullptr;
};

// The bytes of a whole file, read into memory mapped for them in one go: an
// ordinary buffer of tens of megabytes costs zeroing it first and then a
// page fault for every page the read fills.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A file mapped into memory read-only: what is never looked at is never
// read. Empty when the file cannot be opened or mapped.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return data_ != nullptr; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    int descriptor() const { return file_.get(); }

private:
    platform::FileDescriptor file_;
    char* data_ = nullptr;
    size_t size_ = 0;
};

// One input PDF, parsed from a copy of the file in memory: qpdf reads objects
// all over the file, and from a file that costs a seek and a read each (on
// large reports more than half of the merge time).
struct Source {
    explicit Source(const std::filesystem::path& input) : content(input) {}
    FileBytes content;
    QPDF pdf;
};

// Opens an input; a missing or unreadable one is an Error naming it.
std::unique_ptr<Source> openSource(const std::filesystem::path& input);

} // namespace pdfkit
