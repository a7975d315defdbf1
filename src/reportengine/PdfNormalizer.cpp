#include "PdfNormalizer.h"

#include <QSaveFile>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "ReportError.h"

namespace reportengine {

namespace {

// Hands qpdf's output to a QSaveFile.
class SaveFilePipeline final : public Pipeline {
public:
    explicit SaveFilePipeline(QSaveFile& file) : Pipeline("report file", nullptr), file_(file) {}

    void write(unsigned char const* data, size_t length) override
    {
        const auto size = static_cast<qint64>(length);
        if (file_.write(reinterpret_cast<const char*>(data), size) != size)
            throw EReportError(QStringLiteral("The PDF file %1 cannot be written: %2")
                                   .arg(file_.fileName(), file_.errorString()));
    }
    void finish() override {}

private:
    QSaveFile& file_;
};

} // namespace

QByteArray pdfDate(const QDateTime& dateTime)
{
    return "D:" + dateTime.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

void writeNormalizedPdf(const QByteArray& pdf, const QString& path, const QDateTime& documentDate)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, file.errorString()));
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFObjectHandle info = document.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            for (const char* key : {"/CreationDate", "/ModDate"}) {
                if (documentDate.isValid())
                    info.replaceKey(key, QPDFObjectHandle::newString(pdfDate(documentDate).toStdString()));
                else
                    info.removeKey(key);
            }
        }
        SaveFilePipeline output(file);
        QPDFWriter writer(document);
        writer.setOutputPipeline(&output);
        writer.setDeterministicID(true);
        writer.setDecodeLevel(qpdf_dl_none); // page contents pass through as they are
        writer.write();
    } catch (const EReportError&) {
        throw;
    } catch (const std::exception& error) {
        throw EReportError(QStringLiteral("The PDF file %1 cannot be written: %2")
                               .arg(path, QString::fromLocal8Bit(error.what())));
    }
    if (!file.commit())
        throw EReportError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, file.errorString()));
}

} // namespace reportengine
