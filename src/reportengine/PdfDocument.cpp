#include "PdfDocument.h"

#include <QCoreApplication>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <zlib.h>

#include "BatchQueue.h"
#include "ReportError.h"
#include "TrueTypeSubset.h"

namespace reportengine {

namespace {

// Page contents are written often and read once: the fastest compression
// costs a third of the default one and makes files about a tenth larger.
constexpr int kContentCompression = 1;
constexpr int kFontCompression = 6;

} // namespace

// One compressor for many streams (every page of a document, the fonts one
// thread compresses), reset between them: a new one per stream would take
// and give back its quarter of a megabyte each time, and the memory
// allocator hands that back to the system and asks for it again stream
// after stream. The output is the same as a new compressor's.
class PdfDocument::Deflater {
public:
    explicit Deflater(int level)
    {
        if (deflateInit(&stream_, level) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    const QByteArray& deflate(const char* data, size_t size)
    {
        deflateReset(&stream_);
        const uLong bound = deflateBound(&stream_, static_cast<uLong>(size));
        if (static_cast<uLong>(output_.size()) < bound)
            output_.resize(static_cast<qsizetype>(bound));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = static_cast<uInt>(size);
        stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
        stream_.avail_out = static_cast<uInt>(output_.size());
        if (::deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            throw std::bad_alloc(); // cannot happen with an output of deflateBound's size
        result_.setRawData(output_.constData(), static_cast<qsizetype>(stream_.total_out));
        return result_;
    }

private:
    z_stream stream_{};
    QByteArray output_;
    QByteArray result_; // a view of output_
};

// Compresses and writes the pages on a thread of its own, in the order they
// were added. The queue is short, so that a fast caller waits instead of
// holding many pages; the first write error stops the writing and is handed
// to the caller at its next page or at the end.
class PdfDocument::PageWriter {
public:
    explicit PageWriter(PdfDocument& document) : document_(document), thread_([this] { run(); }) {}

    ~PageWriter()
    {
        pages_.cancel();
        waitForThread();
    }

    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    void add(int contents, int page, std::string content)
    {
        if (!pages_.push(Page{contents, page, std::move(content)})) {
            waitForThread(); // it cancelled the queue after a write error
            throw WriteError{*error_};
        }
    }

    // Waits until every page added is written; raises the write error, if any.
    void drain()
    {
        pages_.close();
        waitForThread();
        if (error_)
            throw WriteError{*error_};
    }

private:
    static constexpr size_t kBatch = 4;
    static constexpr size_t kQueuedPages = 8;

    struct Page {
        int contents;
        int page;
        std::string content;
    };

    // Its error, if any, may be read once it has ended.
    void waitForThread()
    {
        if (thread_.joinable())
            thread_.join();
    }

    void run()
    {
        while (std::optional<Page> next = pages_.pop()) {
            try {
                document_.writePage(next->contents, next->page, next->content);
                document_.recycleContent(std::move(next->content));
            } catch (const WriteError& error) {
                error_ = error.reason;
            } catch (const std::exception& error) {
                error_ = QString::fromLocal8Bit(error.what());
            }
            if (error_) {
                pages_.cancel();
                return;
            }
        }
    }

    PdfDocument& document_;
    BatchQueue<Page> pages_{kBatch, kQueuedPages};
    std::optional<QString> error_; // set by the writing thread before it cancels the queue
    std::thread thread_; // last: started when the rest is ready
};

namespace {

QByteArray number(double value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc())
        return "0";
    QByteArray text(buffer, end - buffer);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? "0" : text;
}

// A text string: PDFDocEncoding when it is plain ASCII, UTF-16 otherwise.
QByteArray textString(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        QByteArray escaped;
        for (QChar c : text) {
            if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\'))
                escaped += '\\';
            escaped += static_cast<char>(c.unicode());
        }
        return '(' + escaped + ')';
    }
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray hex4(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

QByteArray unicodeHex(const QString& text)
{
    QByteArray hex;
    for (QChar c : text)
        hex += hex4(c.unicode());
    return hex;
}

} // namespace

QByteArray pdfDate(const QDateTime& dateTime)
{
    return "D:" + dateTime.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

struct PdfDocument::Font {
    QRawFont raw;
    int resource = 0;
    int object = 0;
    std::map<quint32, QString> glyphs; // glyph -> the characters it stands for
    std::vector<bool> seen;            // by glyph: in glyphs already
};

PdfDocument::PdfDocument(QIODevice& out, QSizeF pageSize, const QString& title, const QDateTime& documentDate)
    : out_(out), pageSize_(pageSize), title_(title), documentDate_(documentDate)
{
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    catalog_ = reserve();
    pageTree_ = reserve();
    resources_ = reserve();
}

PdfDocument::~PdfDocument() = default;

// Object numbers are given out in the caller's order; where each object
// lands in the file is known only when it is written.
int PdfDocument::reserve()
{
    return ++objectCount_;
}

void PdfDocument::write(const QByteArray& bytes)
{
    digest_.addData(bytes);
    if (out_.write(bytes) != bytes.size())
        throw WriteError{out_.errorString()};
    position_ += bytes.size();
}

void PdfDocument::beginObject(int number)
{
    if (offsets_.size() < static_cast<size_t>(number))
        offsets_.resize(static_cast<size_t>(number), -1);
    offsets_[static_cast<size_t>(number - 1)] = position_;
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfDocument::writeStream(int number, const QByteArray& data, const QByteArray& extraKeys)
{
    beginObject(number);
    write("<< /Length " + QByteArray::number(data.size()) + " /Filter /FlateDecode" + extraKeys + " >>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

int PdfDocument::fontResource(const QRawFont& raw)
{
    // The same font object again (the usual case) is found without asking
    // the font for its names.
    for (const auto& [known, resource] : recent_)
        if (known == raw)
            return resource;
    const int resource = faceResource(raw);
    recent_.emplace_back(raw, resource);
    return resource;
}

int PdfDocument::faceResource(const QRawFont& raw)
{
    for (const auto& font : fonts_)
        if (font->raw.familyName() == raw.familyName() && font->raw.styleName() == raw.styleName()
            && font->raw.weight() == raw.weight() && font->raw.style() == raw.style())
            return font->resource;
    auto font = std::make_unique<Font>();
    font->raw = raw;
    font->resource = static_cast<int>(fonts_.size()) + 1;
    font->object = reserve();
    fonts_.push_back(std::move(font));
    return fonts_.back()->resource;
}

void PdfDocument::useGlyph(int font, quint32 glyph, QChar character)
{
    Font& entry = *fonts_[static_cast<size_t>(font - 1)];
    if (glyph < entry.seen.size() && entry.seen[glyph])
        return;
    if (glyph >= entry.seen.size())
        entry.seen.resize(std::max<size_t>(glyph + 1, 1024));
    entry.seen[glyph] = true;
    entry.glyphs.emplace(glyph, QString(character));
}

void PdfDocument::useGlyphs(int font, const QList<quint32>& glyphs, const QString& text)
{
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        useGlyph(font, glyphs[i], i < text.size() ? text[i] : QChar(0xFFFD));
}

std::string PdfDocument::contentBuffer()
{
    std::lock_guard lock(spareMutex_);
    if (spareContents_.empty()) {
        std::string buffer;
        buffer.reserve(64 * 1024);
        return buffer;
    }
    std::string buffer = std::move(spareContents_.back());
    spareContents_.pop_back();
    buffer.clear();
    return buffer;
}

void PdfDocument::recycleContent(std::string content)
{
    std::lock_guard lock(spareMutex_);
    spareContents_.push_back(std::move(content));
}

void PdfDocument::addPage(std::string content)
{
    const int contents = reserve();
    const int page = reserve();
    pages_.push_back(page);
    if (!pageWriter_)
        pageWriter_ = std::make_unique<PageWriter>(*this);
    pageWriter_->add(contents, page, std::move(content));
}

// On the page writer's thread; the caller's thread writes nothing meanwhile.
void PdfDocument::writePage(int contents, int page, const std::string& content)
{
    if (!deflater_)
        deflater_ = std::make_unique<Deflater>(kContentCompression);
    writeStream(contents, deflater_->deflate(content.data(), content.size()));
    beginObject(page);
    write("<< /Type /Page /Parent " + QByteArray::number(pageTree_) + " 0 R /MediaBox [0 0 "
          + number(pageSize_.width()) + ' ' + number(pageSize_.height()) + "] /Resources "
          + QByteArray::number(resources_) + " 0 R /Contents " + QByteArray::number(contents)
          + " 0 R >>\nendobj\n");
}

// A font's objects in the making: the subset and the widths, cut from the
// font's tables, then the subset named and compressed and the character map
// made and compressed.
struct PdfDocument::FontParts {
    TrueTypeFacts facts;
    const std::map<quint32, QString>* glyphs = nullptr;
    QByteArray subset;
    QByteArray widths;
    QByteArray tag;
    QByteArray compressedSubset;
    QByteArray compressedCmap;
};

// On the font's own thread (a font object belongs to one thread).
PdfDocument::FontParts PdfDocument::cutFont(const Font& font)
{
    FontParts parts;
    parts.facts = trueTypeFacts(font.raw);
    parts.glyphs = &font.glyphs;
    std::set<quint32> used;
    for (const auto& entry : font.glyphs)
        used.insert(entry.first);
    const TrueTypeTables tables = TrueTypeTables::read(font.raw);
    parts.subset = trueTypeSubset(tables, used);

    const int metrics = tables.hhea.size() >= 36 ? qFromBigEndian<quint16>(tables.hhea.constData() + 34) : 0;
    QByteArray widths = "[";
    quint32 previous = 0xffffffff;
    for (const auto& [glyph, text] : font.glyphs) {
        widths += glyph == previous + 1 ? QByteArray(" ") : (previous == 0xffffffff ? QByteArray() : QByteArray("] "))
                                                                + QByteArray::number(glyph) + " [";
        widths += QByteArray::number(
            qRound(advanceWidth(tables.hmtx, metrics, glyph) * 1000.0 / parts.facts.unitsPerEm));
        previous = glyph;
    }
    widths += font.glyphs.empty() ? "]" : "]]";
    parts.widths = widths;
    return parts;
}

// On any thread: needs only the parts' own bytes.
void PdfDocument::packFont(FontParts& parts, Deflater& deflater)
{
    // The subset's tag comes from its bytes: the same subset is named the
    // same way everywhere, different subsets differently.
    const QByteArray digest =
        QCryptographicHash::hash(parts.facts.postScriptName + parts.subset, QCryptographicHash::Sha256);
    parts.tag = QByteArray(6, 'A');
    for (int i = 0; i < 6; ++i)
        parts.tag[i] = static_cast<char>('A' + static_cast<unsigned char>(digest[i]) % 26);
    // A font without TrueType outlines has no subset: its stream stays empty.
    if (!parts.subset.isEmpty()) {
        const QByteArray& subset =
            deflater.deflate(parts.subset.constData(), static_cast<size_t>(parts.subset.size()));
        parts.compressedSubset = QByteArray(subset.constData(), subset.size());
    }

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, QString>> entries(parts.glyphs->begin(), parts.glyphs->end());
    for (size_t from = 0; from < entries.size(); from += 100) {
        const size_t to = std::min(entries.size(), from + 100);
        cmap += QByteArray::number(static_cast<qulonglong>(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i)
            cmap += '<' + hex4(entries[i].first) + "> <" + unicodeHex(entries[i].second) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const QByteArray& compressedCmap = deflater.deflate(cmap.constData(), static_cast<size_t>(cmap.size()));
    parts.compressedCmap = QByteArray(compressedCmap.constData(), compressedCmap.size());
}

std::vector<PdfDocument::FontParts> PdfDocument::allFontParts() const
{
    // Cut one font after the other: the copies of each font's tables then
    // reuse the memory of the one before.
    std::vector<FontParts> parts;
    for (const auto& font : fonts_)
        parts.push_back(cutFont(*font));
    // Naming and compressing, most of the work, spread over the processors:
    // this thread takes its share.
    std::vector<std::exception_ptr> errors(parts.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        std::unique_ptr<Deflater> deflater;
        for (size_t i = next++; i < parts.size(); i = next++) {
            try {
                if (!deflater)
                    deflater = std::make_unique<Deflater>(kFontCompression);
                packFont(parts[i], *deflater);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const size_t helpers = std::min<size_t>(parts.size(), std::max(1u, std::thread::hardware_concurrency())) - 1;
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < helpers; ++i)
            threads.emplace_back(work);
        work();
    }
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    return parts;
}

void PdfDocument::writeFont(const Font& font, const FontParts& parts)
{
    const TrueTypeFacts& facts = parts.facts;
    const QByteArray name = '/' + facts.postScriptName;

    const int descendant = reserve(), descriptor = reserve(), file = reserve(), toUnicode = reserve();
    beginObject(font.object);
    write("<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
          + QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode)
          + " 0 R >>\nendobj\n");

    beginObject(descendant);
    write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name
          + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
          + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + parts.widths + " >>\nendobj\n");

    beginObject(descriptor);
    write("<< /Type /FontDescriptor /FontName /" + parts.tag + '+' + facts.postScriptName + " /Flags 4 /FontBBox ["
          + number(facts.bboxLeft) + ' ' + number(facts.bboxBottom) + ' ' + number(facts.bboxRight) + ' '
          + number(facts.bboxTop) + "] /ItalicAngle " + number(facts.italicAngle) + " /Ascent "
          + number(facts.ascent) + " /Descent " + number(facts.descent) + " /CapHeight " + number(facts.ascent)
          + " /StemV 80" + (parts.subset.isEmpty() ? QByteArray() : " /FontFile2 " + QByteArray::number(file) + " 0 R")
          + " >>\nendobj\n");
    writeStream(file, parts.compressedSubset, " /Length1 " + QByteArray::number(parts.subset.size()));
    writeStream(toUnicode, parts.compressedCmap);
}

void PdfDocument::finish()
{
    if (pageWriter_) {
        pageWriter_->drain();
        pageWriter_.reset();
    }
    const std::vector<FontParts> parts = allFontParts();
    for (size_t i = 0; i < fonts_.size(); ++i)
        writeFont(*fonts_[i], parts[i]);

    beginObject(resources_);
    QByteArray fonts;
    for (const auto& font : fonts_)
        fonts += " /F" + QByteArray::number(font->resource) + ' ' + QByteArray::number(font->object) + " 0 R";
    write("<< /Font <<" + fonts + " >> >>\nendobj\n");

    beginObject(pageTree_);
    write("<< /Type /Pages /Count " + QByteArray::number(static_cast<qulonglong>(pages_.size())) + " /Kids [");
    QByteArray kids;
    for (size_t i = 0; i < pages_.size(); ++i) {
        kids += QByteArray::number(pages_[i]) + " 0 R" + (i % 16 == 15 ? '\n' : ' ');
        if (kids.size() > 65536) {
            write(kids);
            kids.clear();
        }
    }
    write(kids + "] >>\nendobj\n");

    beginObject(catalog_);
    write("<< /Type /Catalog /Pages " + QByteArray::number(pageTree_) + " 0 R >>\nendobj\n");

    const int info = reserve();
    beginObject(info);
    QByteArray dates;
    if (documentDate_.isValid())
        dates = " /CreationDate (" + pdfDate(documentDate_) + ") /ModDate (" + pdfDate(documentDate_) + ')';
    write("<< /Title " + textString(title_) + " /Producer (ZARIZ)" + dates + " >>\nendobj\n");

    // The identifier: a digest of everything written so far.
    const QByteArray id = digest_.result().toHex().toUpper();
    const qint64 xref = position_;
    QByteArray table = "xref\n0 " + QByteArray::number(static_cast<qulonglong>(objectCount_ + 1))
                       + "\n0000000000 65535 f \n";
    for (qint64 offset : offsets_) {
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        if (table.size() > 65536) {
            write(table);
            table.clear();
        }
    }
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(static_cast<qulonglong>(objectCount_ + 1)) + " /Root "
          + QByteArray::number(catalog_) + " 0 R /Info " + QByteArray::number(info) + " 0 R /ID [<" + id + "> <"
          + id + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
}

} // namespace reportengine
