#pragma once
// Writes a zip archive entry by entry, each entry deflated as it is streamed
// in, so that a large entry never has to be held in memory. An entry larger
// than a piece of PieceDeflater is deflated on helper threads besides the
// caller's (one fewer than the processor's cores, at most three). Entries larger
// than 4 GiB, or placed beyond 4 GiB, get the zip64 fields. Every entry is
// dated 1980-01-01 00:00, so the same contents give the same bytes.
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "PieceDeflater.h"

namespace workbook {

class ZipWriter {
public:
    // zlib's compression level, from 1 (fastest) to 9 (smallest).
    static constexpr int kFastest = 1;

    // Opens `path` for writing, replacing it; raises WorkbookError when it
    // cannot. Errors name the file `shownPath`.
    ZipWriter(const QString& path, const QString& shownPath, int compressionLevel);
    // Writes to `device`, open for writing and able to seek; the device's
    // owner closes it after finish().
    ZipWriter(QIODevice& device, const QString& shownPath, int compressionLevel);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts the next entry, ending the one before.
    void beginEntry(const QString& name);
    void write(std::string_view bytes);
    // Writes a whole entry.
    void addEntry(const QString& name, std::string_view bytes);
    // Ends the last entry and writes the central directory. Every step raises
    // WorkbookError when the file cannot be written.
    void finish();

    // Tests only: zip64 fields on every entry and a zip64 end record, as a
    // file beyond 4 GiB gets them.
    void setAlwaysZip64(bool always) { alwaysZip64_ = always; }
    // Tests only: how many helper threads deflate, before the first entry.
    void setHelperThreads(int count);

private:
    struct Entry {
        QByteArray name;
        std::uint64_t headerOffset = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
    };

    void endEntry();
    void writeRaw(const char* data, std::size_t size);
    void writeRaw(const std::string& bytes) { writeRaw(bytes.data(), bytes.size()); }
    void writeAt(std::uint64_t offset, const std::string& bytes);
    [[noreturn]] void fail(const QString& reason) const;
    void startDeflater(int helperThreads);

    std::unique_ptr<QFile> ownFile_;
    QIODevice* device_;
    QString shownPath_;
    int level_;
    bool alwaysZip64_ = false;
    std::unique_ptr<PieceDeflater> deflater_;
    std::vector<Entry> entries_;
    bool inEntry_ = false;
    std::uint64_t offset_ = 0;
};

} // namespace workbook
