/*
 * Rewrites a finished PDF through qpdf, replacing the parts that would otherwise vary between
 * runs: the tags of font subsets, the document dates and the file identifier. The function at the
 * end drives everything: qpdf reads the source device through an input source that caches one
 * block, the font names and dates are changed in qpdf's object tree, and the writer sends the
 * result through a pipeline into a temporary file. qpdf fetches objects lazily, so the source
 * device must stay open and unchanged until the writer is done. Failures in reading, parsing or
 * writing reach the caller as EReportError.
 */
#include "PdfNormalizer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>

#include "ReportError.h"

namespace reportengine {

namespace {

// Hands qpdf's output to a Qt file.
class FilePipeline final : public Pipeline {
public:
    // No next pipeline is given: this is the last stage, and the file must outlive it.
    explicit FilePipeline(QFile& file) : Pipeline("report file", nullptr), file_(file) {}

    // A short write counts as a failure. The exception travels up through qpdf's writer to
    // writeNormalizedPdf, which passes it on unchanged.
    void write(unsigned char const* data, size_t length) override
    {
        const auto size = static_cast<qint64>(length);
        if (file_.write(reinterpret_cast<const char*>(data), size) != size)
            throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2")
                                   .arg(file_.fileName(), file_.errorString()));
    }
    // Nothing to do here: writeNormalizedPdf flushes the file itself, where it can check the
    // outcome.
    void finish() override {}

private:
    QFile& file_;
};

// Lets qpdf read a PDF from a Qt device. qpdf reads in small pieces and
// seeks back and forth all the time; the device is read a block at a time
// and the position kept here, so that most reads and seeks are only copies.
class DeviceInputSource final : public InputSource {
public:
    explicit DeviceInputSource(QIODevice& device) : device_(device), size_(device.size()), name_("report") {}

    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return position_; }
    void rewind() override { seek(0, SEEK_SET); }

    // Only moves the kept position; the device is not touched until a read needs another block.
    // With a size of 1000, seek(-100, SEEK_END) gives 900. A target beyond the end is accepted,
    // and a read there returns 0 bytes; one before the start raises an error.
    void seek(qpdf_offset_t offset, int whence) override
    {
        qint64 target = offset;
        if (whence == SEEK_CUR)
            target += position_;
        else if (whence == SEEK_END)
            target += size_;
        if (target < 0)
            throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível reler o PDF que está sendo gravado."));
        position_ = target;
    }

    size_t read(char* buffer, size_t length) override
    {
        // qpdf asks its input source where the last read began, so this must be set before the
        // position moves.
        last_offset = position_;
        size_t done = 0;
        // A read may span blocks: 100 bytes from position 65500 take 36 from the first block and
        // 64 from the second. Fewer bytes than asked for are returned only at the end of the data.
        while (done < length && position_ < size_) {
            if (!holds(position_))
                load(position_);
            const qint64 offset = position_ - blockStart_;
            const size_t count = std::min(length - done, static_cast<size_t>(block_.size() - offset));
            std::memcpy(buffer + done, block_.constData() + offset, count);
            done += count;
            position_ += static_cast<qint64>(count);
        }
        return done;
    }

    // The character itself is not needed: the data is unchanged, so stepping back one position
    // makes the next read return it again.
    void unreadCh(char) override { seek(-1, SEEK_CUR); }

    // With "abc\r\n\r\ndef" read from position 0, this returns 3 and leaves the position at 7, on
    // the "d". When no line end is left, it returns the position where the data ended.
    qpdf_offset_t findAndSkipNextEOL() override
    {
        // Past the next run of CR and LF; the offset of its first character.
        char buffer[4096];
        for (;;) {
            const qpdf_offset_t start = tell();
            const size_t length = read(buffer, sizeof buffer);
            if (length == 0)
                return tell();
            for (size_t i = 0; i < length; ++i) {
                if (buffer[i] != '\r' && buffer[i] != '\n')
                    continue;
                size_t next = i;
                while (next < length && (buffer[next] == '\r' || buffer[next] == '\n'))
                    ++next;
                // The read above may have gone far past the line end, so the position is set back
                // to just behind the run.
                seek(start + static_cast<qpdf_offset_t>(next), SEEK_SET);
                if (next == length) { // the run may go on in the next block
                    char c = 0;
                    while (read(&c, 1) == 1) {
                        if (c != '\r' && c != '\n') {
                            unreadCh(c);
                            break;
                        }
                    }
                }
                return start + static_cast<qpdf_offset_t>(i);
            }
        }
    }

private:
    static constexpr qint64 kBlockSize = 64 * 1024;

    // A start of -1 means that no block is loaded yet. The upper bound uses the block's real
    // length, since the last block is usually shorter than kBlockSize.
    bool holds(qint64 position) const
    {
        return blockStart_ >= 0 && position >= blockStart_ && position < blockStart_ + block_.size();
    }

    void load(qint64 position)
    {
        // Blocks start at multiples of kBlockSize, so short seeks backwards mostly stay within the
        // loaded block. Position 70000 loads from 65536; with a device of 100000 bytes, 34464 are
        // wanted.
        const qint64 start = position - position % kBlockSize;
        const qint64 wanted = std::min(kBlockSize, size_ - start);
        block_.resize(static_cast<qsizetype>(wanted));
        if (!device_.seek(start))
            throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível reler o PDF que está sendo gravado."));
        qint64 got = 0;
        // A device may hand over less than asked for in one call, so reading goes on until the
        // block is full or nothing more comes.
        while (got < block_.size()) {
            const qint64 n = device_.read(block_.data() + got, block_.size() - got);
            if (n < 0)
                throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível reler o PDF que está sendo gravado: %1").arg(device_.errorString()));
            if (n == 0)
                break;
            got += n;
        }
        block_.resize(static_cast<qsizetype>(got));
        blockStart_ = start;
        if (got < wanted) // the device ends before its size said: read no further
            size_ = start + got;
    }

    QIODevice& device_;
    qint64 size_;
    qint64 position_ = 0;
    QByteArray block_;
    qint64 blockStart_ = -1;
    std::string name_;
};

// Embedded font subsets carry a six-letter tag before their name
// ("ABCDEF+LiberationSans"). Qt makes it from the object number, and the
// numbers follow an order that changes from one process to the next; the tag
// is made from the subset's own bytes instead, so it names the same subset
// the same way everywhere (and different subsets differently, also once
// files are merged).
QByteArray subsetTag(QPDFObjectHandle fontFile, const std::string& name)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The name is hashed too, so the same font bytes under another name get another tag. Without a
    // font stream the tag rests on the name alone.
    hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    if (fontFile.isStream()) {
        // The raw data is the stream as stored, still compressed; nothing has to be decoded for a
        // stable tag.
        const std::shared_ptr<Buffer> data = fontFile.getRawStreamData();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(data->getBuffer()),
                                    static_cast<qsizetype>(data->getSize())));
    }
    const QByteArray digest = hash.result();
    QByteArray tag(6, 'A');
    // Each of the first six digest bytes gives a letter: 200 % 26 is 18, an "S". Without the
    // unsigned cast, bytes above 127 could give negative remainders and characters outside A to Z.
    for (int i = 0; i < 6; ++i)
        tag[i] = static_cast<char>('A' + static_cast<unsigned char>(digest[i]) % 26);
    return tag;
}

void retagSubset(QPDFObjectHandle descriptor)
{
    if (!descriptor.isDictionary() || !descriptor.getKey("/FontName").isName())
        return;
    const std::string fontName = descriptor.getKey("/FontName").getName(); // "/ABCDEF+Name"
    // A slash, six letters and the plus take 8 characters, so a tagged name has at least 9, with
    // the plus at index 7. Other names belong to fonts without a tag and stay as they are.
    if (fontName.size() < 9 || fontName[7] != '+')
        return;
    // The old tag is cut off before hashing, so it cannot influence the new one, and retagging the
    // same descriptor again gives the same result.
    const std::string name = fontName.substr(8);
    QPDFObjectHandle fontFile = descriptor.getKey("/FontFile2");
    if (!fontFile.isStream())
        fontFile = descriptor.getKey("/FontFile3");
    if (!fontFile.isStream())
        fontFile = descriptor.getKey("/FontFile");
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName('/' + subsetTag(fontFile, name).toStdString() + '+' + name));
}

void retagFontSubsets(QPDF& document)
{
    // Pages often share fonts; remembering the object numbers means an indirect font is hashed
    // once. Direct fonts have no number of their own and are handled wherever they appear.
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        if (!fonts.isDictionary())
            continue;
        for (const std::string& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.isDictionary() || (font.isIndirect() && !seen.insert(font.getObjGen()).second))
                continue;
            retagSubset(font.getKey("/FontDescriptor"));
            // Composite fonts keep the descriptor in their descendants, simple fonts in the font
            // itself. Both places are tried, as retagSubset ignores a missing descriptor.
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (descendants.isArray())
                for (int i = 0; i < descendants.getArrayNItems(); ++i)
                    retagSubset(descendants.getArrayItem(i).getKey("/FontDescriptor"));
        }
    }
}

} // namespace

QByteArray pdfDate(const QDateTime& dateTime)
{
    return "D:" + dateTime.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

void writeNormalizedPdf(QIODevice& pdf, const QString& path, const QDateTime& documentDate)
{
    // Written beside the target and renamed over it when complete, so that a
    // failure never leaves half a file; a report needs no flush to disk.
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.report-XXXXXX.pdf"));
    if (!file.open())
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2").arg(path, file.errorString()));
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        if (!pdf.seek(0))
            throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível reler o PDF que está sendo gravado."));
        document.processInputSource(std::make_shared<DeviceInputSource>(pdf));
        retagFontSubsets(document);
        QPDFObjectHandle info = document.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            // Both dates get the same value; without a valid date they are removed, so that the
            // source's own times do not remain.
            for (const char* key : {"/CreationDate", "/ModDate"}) {
                if (documentDate.isValid())
                    info.replaceKey(key, QPDFObjectHandle::newString(pdfDate(documentDate).toStdString()));
                else
                    info.removeKey(key);
            }
        }
        FilePipeline output(file);
        QPDFWriter writer(document);
        writer.setOutputPipeline(&output);
        // The identifier is computed from the content written instead of from the time and file
        // name.
        writer.setDeterministicID(true);
        writer.setDecodeLevel(qpdf_dl_none); // page contents pass through as they are
        writer.write();
    } catch (const EReportError&) {
        throw;
    } catch (const std::exception& error) {
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2")
                               .arg(path, QString::fromLocal8Bit(error.what())));
    }
    // Temporary files are created readable by their owner only, and the renamed file would keep
    // that.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    // Buffered bytes are forced out here, so that a full disk shows up before the existing target
    // is removed.
    if (!file.flush())
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2").arg(path, file.errorString()));
    // Qt's rename does not replace an existing file, so the old one has to go first.
    if (QFile::exists(path) && !QFile::remove(path))
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível substituir o arquivo PDF %1; ele pode estar aberto em outro programa.").arg(path));
    if (!file.rename(path))
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2").arg(path, file.errorString()));
    // Until this point, any exit deletes the temporary file. After the rename the object stands
    // for the finished report, which its destructor would otherwise delete.
    file.setAutoRemove(false);
}

} // namespace reportengine
