/*
 * Writes small PDFs whose pages are told apart by width and reads those widths back with qpdf, so
 * a test can check page order through a second library. The other helpers set up and observe a
 * test's surroundings: environment variables restored at scope end, a recorder program's log split
 * into arguments, and folder listings that expose leftover files.
 */
#include "PdfTestSupport.h"
#include "TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <stdexcept>

namespace {
QPageSize pageOfWidth(int width)
{
    // ExactMatch keeps the width from being snapped to a nearby standard paper size.
    return QPageSize(QSizeF(width, 400), QPageSize::Point, QString(), QPageSize::ExactMatch);
}
} // namespace

void writeTestPdf(const QString& path, const QList<int>& pageWidths)
{
    QPdfWriter writer(path);
    writer.setPageMargins(QMarginsF());
    // The first page starts with the painter, so its size must be set before; later sizes take
    // effect at newPage(). An empty list falls back to 300.
    writer.setPageSize(pageOfWidth(pageWidths.value(0, 300)));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pageWidths.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(pageOfWidth(pageWidths[i]));
            writer.newPage();
        }
        painter.drawText(QPointF(200, 400), QStringLiteral("Página %1").arg(i + 1));
    }
    if (!painter.end())
        throw std::runtime_error("cannot write test PDF " + path.toStdString());
}

QList<int> pageWidthsOf(const QString& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    QList<int> widths;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const auto box = page.getMediaBox().getArrayAsRectangle();
        // Rounded because a media box may hold fractions.
        widths.append(qRound(box.urx - box.llx));
    }
    return widths;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value) : name_(name)
{
    // An unset variable leaves old_ empty, so the destructor can tell it from one set to an empty
    // string.
    if (qEnvironmentVariableIsSet(name))
        old_ = qgetenv(name);
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        qputenv(name_.constData(), *old_);
    else
        qunsetenv(name_.constData());
}

QString binaryFile(const QString& name)
{
    return QDir(testBinaryDir()).filePath(name);
}

QString argRecorderProgram()
{
    return binaryFile(QStringLiteral("test_arg_recorder"));
}

QStringList recordedArguments(const QString& logFile, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(logFile) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = log.readAll();
    QStringList arguments;
    for (const QByteArray& part : content.split('\0'))
        arguments.append(QFile::decodeName(part));
    // A closing NUL yields one empty part too many: "a\0b\0" splits into "a", "b" and "". Only
    // that one is dropped.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
