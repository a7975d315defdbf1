/*
 * Streams a zip archive to a device: each entry gets a provisional local header, then its deflated
 * bytes, and its checksum and sizes are patched back into that header when it ends. Compressed
 * bytes come out of the deflater through a callback into writeRaw, which advances the shared
 * offset_; header positions and the directory's place are read from that counter. Entries run one
 * at a time, and starting another or calling finish() closes the open one. finish() comes last,
 * since it turns the collected entry records into the central directory and end records. Failures
 * leave as a WorkbookError thrown by fail().
 */
#include "ZipWriter.h"
#include "WorkbookError.h"

#include <QDir>
#include <QThread>
#include <algorithm>

namespace workbook {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kMethodDeflate = 8;
// The day sits in the low five bits, the month in the next four and the years since 1980 above
// them: 1 << 5 | 1 = 0x21.
constexpr std::uint16_t kDosDate1980 = 0x21; // 1980-01-01, the earliest date a zip entry holds
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kTextFile = 1;
constexpr std::uint32_t k32BitLimit = 0xFFFFFFFFu;
// Bytes from the start of a local header to its CRC and to its file name.
constexpr std::uint64_t kLocalCrcOffset = 14;
constexpr std::uint64_t kLocalNameOffset = 30;

void put16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// Shifting puts the low byte first whatever the host's byte order: 0x04034b50 goes out as 50 4b 03
// 04.
void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void put64(std::string& out, std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// All ones in a 32-bit place sends the reader to the zip64 field, so a value of exactly 0xFFFFFFFF
// counts as too large as well.
std::uint32_t clamp32(std::uint64_t value, bool zip64)
{
    return zip64 || value >= k32BitLimit ? k32BitLimit : static_cast<std::uint32_t>(value);
}

// Helper threads for deflating: one fewer than the cores, so that the
// caller's thread, which also compresses when the helpers fall behind, has one.
int defaultHelperThreads()
{
    // One core gives 0 helpers, two give 1, and eight give 3.
    return std::clamp(QThread::idealThreadCount() - 1, 0, 3);
}

} // namespace

// ownFile_ is declared before device_ in the class, so the file exists when its pointer is taken
// here.
ZipWriter::ZipWriter(const QString& path, const QString& shownPath, int compressionLevel)
    : ownFile_(std::make_unique<QFile>(path)), device_(ownFile_.get()), shownPath_(shownPath),
      level_(compressionLevel)
{
    if (!ownFile_->open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(ownFile_->errorString());
    startDeflater(defaultHelperThreads());
}

// ownFile_ stays null, which finish() uses to tell that the device is not its own to close.
// Offsets count from zero, so writing must begin at the device's start.
ZipWriter::ZipWriter(QIODevice& device, const QString& shownPath, int compressionLevel)
    : device_(&device), shownPath_(shownPath), level_(compressionLevel)
{
    startDeflater(defaultHelperThreads());
}

void ZipWriter::startDeflater(int helperThreads)
{
    // Both callbacks hold this object's address, so the writer must stay where it was built.
    // Output goes through writeRaw so that offset_ counts the compressed bytes too.
    deflater_ = std::make_unique<PieceDeflater>(
        level_, helperThreads, [this](std::string_view bytes) { writeRaw(bytes.data(), bytes.size()); },
        [this] { fail(QStringLiteral("a compressão falhou.")); });
    if (!deflater_->ready())
        fail(QStringLiteral("a compressão não pôde ser iniciada."));
}

void ZipWriter::setHelperThreads(int count)
{
    // Replaces the deflater the constructor made. Once an entry has been started the call does
    // nothing, as that deflater may be holding the entry's data.
    if (entries_.empty())
        startDeflater(count);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::fail(const QString& reason) const
{
    throw WorkbookError(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                            .arg(QDir::toNativeSeparators(shownPath_), reason));
}

void ZipWriter::writeRaw(const char* data, std::size_t size)
{
    // A short write counts as a failure, and offset_ moves on only after the whole block was
    // accepted.
    if (device_->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail(device_->errorString());
    offset_ += size;
}

// Overwrites bytes already written, then returns to offset_, which stays unchanged because the
// archive has not grown.
void ZipWriter::writeAt(std::uint64_t offset, const std::string& bytes)
{
    if (!device_->seek(static_cast<qint64>(offset))
        || device_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())
        || !device_->seek(static_cast<qint64>(offset_)))
        fail(device_->errorString());
}

void ZipWriter::beginEntry(const QString& name)
{
    // Must come before offset_ is read below: ending the previous entry can still add compressed
    // bytes.
    if (inEntry_)
        endEntry();
    Entry entry;
    entry.name = name.toUtf8();
    entry.headerOffset = offset_;
    // The sizes and the CRC are known only once the entry is written: the
    // header is written with room for them (a zip64 field included, for an
    // entry that turns out larger than 4 GiB) and filled in by endEntry.
    std::string header;
    put32(header, kLocalHeaderSignature);
    put16(header, kVersionZip64);
    put16(header, 0); // flags
    put16(header, kMethodDeflate);
    put16(header, 0); // time 00:00
    put16(header, kDosDate1980);
    put32(header, 0); // CRC
    put32(header, 0); // compressed size
    put32(header, 0); // size
    put16(header, static_cast<std::uint16_t>(entry.name.size()));
    // Two bytes of id, two of length and two 8-byte sizes: 2 + 2 + 8 + 8 = 20.
    put16(header, 20); // the zip64 field's length
    header.append(entry.name.constData(), static_cast<std::size_t>(entry.name.size()));
    put16(header, kZip64ExtraId);
    put16(header, 16);
    put64(header, 0);
    put64(header, 0);
    writeRaw(header);
    deflater_->begin();
    entries_.push_back(std::move(entry));
    inEntry_ = true;
}

void ZipWriter::write(std::string_view bytes)
{
    if (!inEntry_)
        fail(QStringLiteral("nenhum arquivo foi iniciado no pacote."));
    deflater_->write(bytes.data(), bytes.size());
}

// The entry stays open afterwards; the next beginEntry() or finish() ends it.
void ZipWriter::addEntry(const QString& name, std::string_view bytes)
{
    beginEntry(name);
    write(bytes);
}

void ZipWriter::endEntry()
{
    // The checksum and both sizes are read after this call, when the entry's data is complete.
    deflater_->end();
    inEntry_ = false;
    Entry& entry = entries_.back();
    entry.crc = deflater_->crc();
    entry.size = deflater_->size();
    entry.compressedSize = deflater_->compressedSize();
    // One flag covers both sizes here: if either is too large, both 32-bit places are marked,
    // because a local zip64 field must carry the two together.
    const bool zip64 = alwaysZip64_ || entry.size >= k32BitLimit || entry.compressedSize >= k32BitLimit;
    std::string sizes;
    put32(sizes, entry.crc);
    put32(sizes, clamp32(entry.compressedSize, zip64));
    put32(sizes, clamp32(entry.size, zip64));
    // The checksum and the two sizes lie side by side, so a single 12-byte write fills them.
    writeAt(entry.headerOffset + kLocalCrcOffset, sizes);
    std::string sizes64;
    // The full size comes first here, the reverse of the 32-bit places. The extra 4 skips the
    // field's id and length: for a 5-byte name the sizes start 30 + 5 + 4 = 39 bytes into the
    // header.
    put64(sizes64, entry.size);
    put64(sizes64, entry.compressedSize);
    writeAt(entry.headerOffset + kLocalNameOffset + static_cast<std::uint64_t>(entry.name.size()) + 4, sizes64);
}

void ZipWriter::finish()
{
    if (inEntry_)
        endEntry();
    // Taken after the last entry has ended, so it marks the first byte past the entries' data.
    const std::uint64_t directoryOffset = offset_;
    for (const Entry& entry : entries_) {
        // The zip64 field holds, in this order, only the values too large
        // for their 32-bit places.
        std::string extra;
        // Each value is judged by itself, unlike in the local header. A 5 GiB entry that deflates
        // to 1 GiB at offset 0 stores just its size, giving 8 bytes here and 12 with the prefix.
        const bool bigSize = alwaysZip64_ || entry.size >= k32BitLimit;
        const bool bigCompressed = alwaysZip64_ || entry.compressedSize >= k32BitLimit;
        const bool bigOffset = alwaysZip64_ || entry.headerOffset >= k32BitLimit;
        if (bigSize)
            put64(extra, entry.size);
        if (bigCompressed)
            put64(extra, entry.compressedSize);
        if (bigOffset)
            put64(extra, entry.headerOffset);
        if (!extra.empty()) {
            std::string field;
            put16(field, kZip64ExtraId);
            // The length leaves out the 4-byte prefix, so it is taken before the prefix is
            // inserted.
            put16(field, static_cast<std::uint16_t>(extra.size()));
            extra.insert(0, field);
        }
        std::string header;
        put32(header, kCentralHeaderSignature);
        put16(header, kVersionZip64); // made by
        put16(header, extra.empty() ? kVersionDeflate : kVersionZip64);
        put16(header, 0); // flags
        put16(header, kMethodDeflate);
        put16(header, 0);
        put16(header, kDosDate1980);
        put32(header, entry.crc);
        put32(header, clamp32(entry.compressedSize, bigCompressed));
        put32(header, clamp32(entry.size, bigSize));
        put16(header, static_cast<std::uint16_t>(entry.name.size()));
        put16(header, static_cast<std::uint16_t>(extra.size()));
        put16(header, 0); // comment
        put16(header, 0); // disk
        put16(header, kTextFile);
        put32(header, 0); // external attributes
        put32(header, clamp32(entry.headerOffset, bigOffset));
        header.append(entry.name.constData(), static_cast<std::size_t>(entry.name.size()));
        header += extra;
        writeRaw(header);
    }
    const std::uint64_t directorySize = offset_ - directoryOffset;
    const std::uint64_t count = entries_.size();
    // 0xFFFF is itself the marker in the 16-bit count, so 65535 entries already need the zip64
    // record.
    const bool zip64 = alwaysZip64_ || count >= 0xFFFF || directoryOffset >= k32BitLimit
                       || directorySize >= k32BitLimit;
    std::string end;
    if (zip64) {
        // The end records are gathered in memory first, so offset_ is still where the zip64 record
        // will begin; the locator below points there.
        const std::uint64_t zip64EndOffset = offset_;
        put32(end, kZip64EndSignature);
        // Two 16-bit, two 32-bit and four 64-bit values follow: 4 + 8 + 32 = 44.
        put64(end, 44); // the record's size after this field
        put16(end, kVersionZip64);
        put16(end, kVersionZip64);
        put32(end, 0);
        put32(end, 0);
        put64(end, count);
        put64(end, count);
        put64(end, directorySize);
        put64(end, directoryOffset);
        put32(end, kZip64LocatorSignature);
        put32(end, 0);
        put64(end, zip64EndOffset);
        put32(end, 1);
    }
    // Without zip64 the count is below 0xFFFF, so the cast loses nothing.
    const auto count16 = static_cast<std::uint16_t>(zip64 ? 0xFFFF : count);
    put32(end, kEndSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, count16);
    put16(end, count16);
    put32(end, clamp32(directorySize, zip64));
    put32(end, clamp32(directoryOffset, zip64));
    put16(end, 0); // comment
    writeRaw(end);
    if (!ownFile_)
        return; // the device's owner closes it
    // Buffered data may fail to reach the disk only now, and close() ignores errors from its own
    // flush, so this one is checked first.
    if (!ownFile_->flush())
        fail(ownFile_->errorString());
    ownFile_->close();
    if (ownFile_->error() != QFileDevice::NoError)
        fail(ownFile_->errorString());
}

} // namespace workbook
