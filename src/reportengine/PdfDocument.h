#pragma once
// A PDF file written as it goes: each page's content is compressed and
// written as soon as the page is done, so that neither the pages nor their
// contents pile up in memory; the fonts (subsets of the glyphs used), the
// page tree and the cross-reference table follow at the end. Compressing and
// writing the pages runs on a thread of its own beside the caller, which
// meanwhile lays out and draws the next pages; a few pages wait at most.
//
// The same pages give the same bytes: no clock, no random identifier (the
// document identifier is a digest of the file), fonts tagged from their own
// bytes.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QRawFont>
#include <QSizeF>
#include <QString>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace reportengine {

class PdfDocument {
public:
    // pageSize in points. documentDate: the creation date written (none when invalid).
    PdfDocument(QIODevice& out, QSizeF pageSize, const QString& title, const QDateTime& documentDate);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // The resource number of a font (its "/F<n>"), registering its face on first use.
    int fontResource(const QRawFont& font);
    // Records glyphs a page draws with a font, and the characters they stand for.
    void useGlyphs(int font, const QList<quint32>& glyphs, const QString& text);
    void useGlyph(int font, quint32 glyph, QChar character);

    // Compresses and writes one page's content stream (page space: points,
    // origin at the bottom-left corner), in the order the pages are added.
    // A write error of an earlier page is raised here at the latest.
    void addPage(std::string content);
    // An empty buffer for a page's content, reusing those of pages written:
    // the memory of a page stays with the thread that drew it instead of
    // being given back by the writing thread page after page.
    std::string contentBuffer();
    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Writes the fonts, the page tree, the document information and the
    // cross-reference table.
    void finish();

    // Raised by every member when the device does not take what is written.
    struct WriteError {
        QString reason;
    };

private:
    struct Font;
    class Deflater;
    class PageWriter;
    void writePage(int contents, int page, const std::string& content);
    void recycleContent(std::string content);
    int faceResource(const QRawFont& font);
    int reserve();
    void beginObject(int number);
    void write(const QByteArray& bytes);
    void writeStream(int number, const QByteArray& data, const QByteArray& extraKeys = {});
    struct FontParts;
    static FontParts cutFont(const Font& font);
    static void packFont(FontParts& parts, Deflater& deflater);
    std::vector<FontParts> allFontParts() const;
    void writeFont(const Font& font, const FontParts& parts);

    QIODevice& out_;
    QSizeF pageSize_;
    QString title_;
    QDateTime documentDate_;
    qint64 position_ = 0;
    QCryptographicHash digest_{QCryptographicHash::Md5};
    int objectCount_ = 0;
    std::vector<qint64> offsets_; // per object number (from 1), -1 until written
    std::vector<int> pages_;      // page objects
    int catalog_ = 0, pageTree_ = 0, resources_ = 0;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<std::pair<QRawFont, int>> recent_;
    QByteArray buffer_;
    std::unique_ptr<Deflater> deflater_;
    std::mutex spareMutex_;
    std::vector<std::string> spareContents_;
    std::unique_ptr<PageWriter> pageWriter_; // last: stopped before the rest goes
};

// A date in the PDF date format ("D:YYYYMMDDHHmmSS"), without a time zone.
QByteArray pdfDate(const QDateTime& dateTime);

} // namespace reportengine
