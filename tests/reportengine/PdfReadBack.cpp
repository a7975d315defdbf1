/*
 * Runs command-line PDF tools and turns their output into words, fonts and a pass or fail. The
 * constructor reads the word boxes once into lines_ and words_, and find() and one() search that
 * copy without opening the file again. The static methods start their tool anew at each call. All
 * of them go through run(), whose null string means that the tool gave no usable result.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// A point is 1/72 inch and an inch 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
}

QString PdfInspector::run(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    // Waiting also fails when the program cannot be started. A non-zero exit code is no failure
    // here: it is handed to the caller, whereas on the early return *exitCode stays untouched.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfInspector::PdfInspector(const QString& pdfPath)
{
    // The final "-" sends the result to standard output, where run() collects it.
    const QString xml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdfPath, QStringLiteral("-")});
    EXPECT_FALSE(xml.isNull()) << "pdftotext did not run on " << pdfPath.toStdString();
    QXmlStreamReader reader(xml);
    // Points at the newest entry of lines_. It is set again after each push_back, which may move
    // the entries, and stays null until a first line is met.
    Line* line = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("page")) {
            // The running count doubles as the current page number, so pages count from 1.
            ++pageCount_;
        } else if (name == QLatin1String("line")) {
            lines_.push_back({pageCount_, {}});
            line = &lines_.back();
        } else if (name == QLatin1String("word") && line) {
            const auto a = reader.attributes();
            PdfWord word;
            word.page = pageCount_;
            word.box = QRectF(QPointF(a.value(QLatin1String("xMin")).toDouble() * kMmPerPoint,
                                      a.value(QLatin1String("yMin")).toDouble() * kMmPerPoint),
                              QPointF(a.value(QLatin1String("xMax")).toDouble() * kMmPerPoint,
                                      a.value(QLatin1String("yMax")).toDouble() * kMmPerPoint));
            // This moves the reader on to the word's end tag, so the attributes are taken first.
            word.text = reader.readElementText();
            line->words.push_back(word);
            words_.push_back(word);
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

std::vector<PdfWord> PdfInspector::find(const QString& phrase, int page) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString wanted = QString(phrase).remove(blanks);
    std::vector<PdfWord> found;
    for (const Line& line : lines_) {
        if (page != 0 && line.page != page)
            continue;
        // Each word is tried as the start of the phrase, and the following ones are joined until
        // the text is long enough. A match thus ends at a word's end: "Item 1" is not found in
        // "Item 12", which joins to "Item12".
        for (size_t first = 0; first < line.words.size(); ++first) {
            QString spelt;
            QRectF box;
            for (size_t last = first; last < line.words.size() && spelt.size() < wanted.size(); ++last) {
                spelt += line.words[last].text;
                box = box.isNull() ? line.words[last].box : box.united(line.words[last].box);
            }
            if (spelt == wanted)
                found.push_back({line.page, phrase, box});
        }
    }
    return found;
}

PdfWord PdfInspector::one(const QString& phrase, int page) const
{
    const std::vector<PdfWord> found = find(phrase, page);
    // A failed expectation lets the test run on, so the caller still gets a value: an empty word
    // with page 0.
    EXPECT_EQ(found.size(), 1u) << "\"" << phrase.toStdString() << "\" on page " << page;
    return found.size() == 1 ? found.front() : PdfWord{};
}

std::vector<std::pair<QString, bool>> PdfInspector::fonts(const QString& pdfPath)
{
    std::vector<std::pair<QString, bool>> result;
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'));
    // name type encoding emb sub uni object ID; the name has no blanks
    static const QRegularExpression row(QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    // Title and ruler lines do not match the pattern and drop out. If the tool did not run, the
    // list is empty.
    for (const QString& line : lines) {
        const auto match = row.match(line);
        if (match.hasMatch())
            result.emplace_back(match.captured(1), match.captured(2) == QLatin1String("yes"));
    }
    return result;
}

bool PdfInspector::qpdfCheckPasses(const QString& pdfPath, QString* output)
{
    // Stays -1 when qpdf cannot be run. Its exit code for mere warnings is not 0 either, so a file
    // with warnings does not pass.
    int exitCode = -1;
    const QString text = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfPath}, &exitCode);
    if (output)
        *output = text;
    return !text.isNull() && exitCode == 0;
}
