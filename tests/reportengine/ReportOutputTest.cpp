/*
 * Builds reports from small JSON layouts and tables made here, sends them to PDF files, a printer
 * and an image, and reads the result back to compare texts, places in millimetres and raw bytes.
 * Most tests share one listing layout and a row generator, so the column names of the two must
 * agree and changing either shifts expected numbers in several tests. Layout positions count from
 * the margins while boxes read back count from the paper's edge, hence the 10 added throughout.
 * Two tests go below the report and drive the PDF canvas and document directly.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>

#include "LayoutReader.h"
#include "PdfCanvas.h"
#include "PdfDocument.h"
#include "PdfReadBack.h"
#include "Report.h"
#include "ReportError.h"
#include "SavedFileModes.h"
#include "TempDir.h"

using namespace reportengine;

namespace {

// A listing: header with a heading and a turned caption, a detail with a
// growing memo, a footer with "page N of M" and the print date.
ReportLayout listingLayout()
{
    // DIA is printed by no item; it is there for documentDateField, from which the PDF takes its
    // creation date. The item name "qtd" is the handle by which ErrorsNameWhatIsWrong hides the
    // quantity.
    return parseLayout(QByteArray(R"({"name": "listing", "title": "Listagem", "documentDateField": "DIA",
        "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "font": {"family": "Arial", "size": 9},
        "pageHeader": {"height": 30, "items": [
            {"type": "text", "text": "LISTAGEM DE TESTE", "x": 0, "y": 2, "w": 190, "h": 5, "align": "center",
             "font": {"size": 12, "bold": true}},
            {"type": "text", "text": "VERTICAL", "x": 180, "y": 8, "w": 6, "h": 20, "rotation": 270, "align": "center"},
            {"type": "box", "x": 0, "y": 0, "w": 190, "h": 30}]},
        "detail": {"height": 6, "items": [
            {"type": "field", "field": "NOME", "x": 0, "y": 0.5, "w": 60, "h": 5},
            {"type": "field", "field": "QTD", "x": 60, "y": 0.5, "w": 20, "h": 5, "align": "right", "name": "qtd"},
            {"type": "memo", "field": "OBS", "x": 85, "y": 0.5, "w": 100, "h": 5},
            {"type": "line", "x1": 0, "y1": 6, "x2": 190, "y2": 6, "anchor": "bottom"}]},
        "pageFooter": {"height": 10, "items": [
            {"type": "variable", "variable": "pageNofM", "text": "Página %1 de %2", "x": 150, "y": 2, "w": 40, "h": 5,
             "align": "right"},
            {"type": "variable", "variable": "printDate", "x": 0, "y": 2, "w": 40, "h": 5}]}})"),
                       QStringLiteral("listing"));
}

TableDataSource listingRows(int count)
{
    // The order of these columns is the order of the values in addRow below.
    TableDataSource rows({QStringLiteral("NOME"), QStringLiteral("QTD"), QStringLiteral("OBS"), QStringLiteral("DIA")});
    // Row i prints "Item i+1" and the quantity 3 * i, so the last of 120 rows shows 357 and the
    // last of 3 shows 6. Rows 0, 7, 14 and so on carry the long memo and the others a Null, which
    // mixes grown and plain lines on a page.
    for (int i = 0; i < count; ++i)
        rows.addRow({QStringLiteral("Item %1").arg(i + 1), double(i * 3),
                     i % 7 == 0 ? QVariant(QStringLiteral("Observação longa que ocupa várias linhas: ").repeated(4))
                                : QVariant(),
                     QDateTime(QDate(2024, 3, 14), QTime(0, 0))});
    return rows;
}

} // namespace

// Two reports are built separately from the same rows and their files compared byte for byte, so
// nothing that changes from run to run may reach the file. The print date is set on both because
// the footer prints it.
TEST(ReportOutput, PdfIsReproducibleWithEmbeddedFontsAndDateFromTheData)
{
    const TempDir dir;
    const TableDataSource rows = listingRows(120);
    Report first(listingLayout(), rows);
    first.setPrintDate(QDate(2024, 3, 20));
    first.exportPdf(dir.file(QStringLiteral("a.pdf")));
    Report second(listingLayout(), rows);
    second.setPrintDate(QDate(2024, 3, 20));
    second.exportPdf(dir.file(QStringLiteral("b.pdf")));
    second.exportPdf(dir.file(QStringLiteral("b.pdf"))); // replaces the file, leaves nothing beside it
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // fail the comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));

    QFile a(dir.file(QStringLiteral("a.pdf"))), b(dir.file(QStringLiteral("b.pdf")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, b.readAll());
    // The rows' DIA is 14 March and the print date 20 March, so this shows which of the two the
    // creation date comes from.
    EXPECT_TRUE(bytes.contains("/CreationDate (D:20240314000000)"));
    EXPECT_TRUE(bytes.contains("/ID ["));

    QString check;
    EXPECT_TRUE(PdfInspector::qpdfCheckPasses(a.fileName(), &check)) << check.toStdString();
    const auto fonts = PdfInspector::fonts(a.fileName());
    ASSERT_FALSE(fonts.empty());
    for (const auto& [name, embedded] : fonts) {
        EXPECT_TRUE(embedded) << name.toStdString();
        EXPECT_TRUE(name.contains(QLatin1String("LiberationSans"))) << name.toStdString();
    }

    const PdfInspector pdf(a.fileName());
    ASSERT_EQ(pdf.pageCount(), first.pageCount());
    // Fewer than three pages would leave no middle page to show that heading and footer repeat.
    ASSERT_GE(pdf.pageCount(), 3);
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        pdf.one(QStringLiteral("LISTAGEM DE TESTE"), page);
        pdf.one(QStringLiteral("Página %1 de %2").arg(page).arg(pdf.pageCount()), page);
        pdf.one(QStringLiteral("20/03/2024"), page);
    }
    // Every row once, the right-aligned quantity ending at 10 + 80 mm.
    for (int i = 0; i < 120; ++i) {
        // With no page given, find looks through the whole document. It has to match whole words:
        // "Item 1" is expected once although "Item 10" and "Item 100" are there as well.
        EXPECT_EQ(pdf.find(QStringLiteral("Item %1").arg(i + 1)).size(), 1u) << i;
    }
    // 357 is 119 * 3, the quantity of the last row, so it belongs on the last page. No item number
    // goes above 120, so it cannot be mistaken for one.
    const PdfWord quantity = pdf.one(QStringLiteral("357"), pdf.pageCount());
    EXPECT_NEAR(quantity.box.right(), 90.0, 0.5);
    // The turned caption reads downwards inside its 6 x 20 mm box.
    const PdfWord vertical = pdf.one(QStringLiteral("VERTICAL"), 1);
    EXPECT_GT(vertical.box.height(), vertical.box.width());
    // The layout gives the box as it stands on the page, not as it was before turning: x 180 and w
    // 6 become 190 to 196 mm on paper, and the middle is the margin 10 plus y 8 plus half of h 20.
    EXPECT_GE(vertical.box.left(), 190.0 - 0.5);
    EXPECT_LE(vertical.box.right(), 196.0 + 0.5);
    EXPECT_NEAR(vertical.box.center().y(), 10 + 8 + 10, 0.5);
}

TEST(ReportOutput, SingleLineTextsStayInTheirCellsWhileMemosGrow)
{
    // The cells lie 10 mm apart, so a text that runs over its edge ends up in a gap where no cell
    // claims it.
    const ReportLayout layout = parseLayout(QByteArray(R"({"name": "clip",
        "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "font": {"family": "Arial", "size": 9},
        "detail": {"height": 6, "items": [
            {"type": "field", "field": "T", "x": 0, "y": 0, "w": 30, "h": 5},
            {"type": "field", "field": "T", "x": 40, "y": 0, "w": 30, "h": 5, "align": "right"},
            {"type": "field", "field": "T", "x": 80, "y": 0, "w": 30, "h": 5, "align": "center"},
            {"type": "text", "text": "TEXTO FIXO QUE NAO CABE NA CELULA", "x": 120, "y": 0, "w": 20, "h": 5},
            {"type": "memo", "field": "T", "x": 150, "y": 0, "w": 30, "h": 5, "grow": true}]}})"),
                                            QStringLiteral("clip"));
    TableDataSource rows({QStringLiteral("T")});
    rows.addRow({QStringLiteral("FRIGORIFICO COM UM NOME MUITO LONGO DE VERDADE LTDA")});
    Report report(layout, rows);
    const TempDir dir;
    report.exportPdf(dir.file(QStringLiteral("clip.pdf")));
    const PdfInspector pdf(dir.file(QStringLiteral("clip.pdf")));

    // Cells on the paper, in mm from its left edge.
    const std::pair<double, double> cells[] = {{10, 40}, {50, 80}, {90, 120}, {130, 150}, {160, 190}};
    std::map<int, QStringList> shown; // per cell, its words
    for (const PdfWord& word : pdf.words()) {
        // Stays -1 when no cell holds the word from end to end. Such a word fails the check and is
        // filed under -1, a key the comparisons below don't look at.
        int cell = -1;
        for (int c = 0; c < 5; ++c)
            if (word.box.left() >= cells[c].first - 0.3 && word.box.right() <= cells[c].second + 0.3)
                cell = c;
        EXPECT_GE(cell, 0) << word.text.toStdString() << " runs out of its cell: " << word.box.left() << " to "
                           << word.box.right();
        shown[cell] << word.text;
    }
    // value() gives an empty string when the index is out of range, so a cell without words fails
    // its comparison instead of reading past the list.
    EXPECT_EQ(shown[0].value(0), QStringLiteral("FRIGORIFICO")) << "left-aligned: the start shows";
    EXPECT_EQ(shown[1].value(shown[1].size() - 1), QStringLiteral("LTDA")) << "right-aligned: the end shows";
    EXPECT_TRUE(shown[2].contains(QStringLiteral("MUITO"))) << "centred: the middle shows";
    EXPECT_EQ(shown[3].value(0), QStringLiteral("TEXTO"));
    // The memo's words come from several lines; joined with blanks they must give back the field's
    // text with nothing lost or out of order.
    EXPECT_EQ(shown[4].join(' '), QStringLiteral("FRIGORIFICO COM UM NOME MUITO LONGO DE VERDADE LTDA"))
        << "the memo grows to show all of it";
}

TEST(ReportOutput, PrinterAndImageShowTheSamePages)
{
    const TempDir dir;
    const TableDataSource rows = listingRows(60);
    Report report(listingLayout(), rows);

    // With PdfFormat the printer writes a file through Qt, so no real printer is needed and the
    // result can be read back like an export.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("printed.pdf")));
    report.print(printer);
    const PdfInspector printed(dir.file(QStringLiteral("printed.pdf")));
    EXPECT_EQ(printed.pageCount(), report.pageCount());
    const PdfWord heading = printed.one(QStringLiteral("LISTAGEM DE TESTE"), 1);
    // The heading is centred in a 190 mm wide item, so its middle lies 95 mm from the margin.
    EXPECT_NEAR(heading.box.center().x(), 10 + 95, 0.5);

    const QImage page = report.pageImage(0, 100);
    // A4 at 100 dpi: 210 / 25.4 * 100 = 826.8 and 297 / 25.4 * 100 = 1169.3, rounded to whole
    // pixels.
    EXPECT_EQ(page.size(), QSize(827, 1169));
    // The heading's ink inside its rectangle, none beside it.
    auto dark = [&page](const QRectF& mm) {
        int count = 0;
        for (int y = int(mm.top() / 25.4 * 100); y < int(mm.bottom() / 25.4 * 100); ++y)
            for (int x = int(mm.left() / 25.4 * 100); x < int(mm.right() / 25.4 * 100); ++x)
                count += qGray(page.pixel(x, y)) < 128;
        return count;
    };
    // The rectangle comes from the printed PDF, so ink found there shows that image and printer
    // agree on the place.
    EXPECT_GT(dark(heading.box), 50);
    // This strip lies inside the header's frame, right of its left edge at 10 mm and left of the
    // centred heading, where the page is blank.
    EXPECT_EQ(dark(QRectF(20, 13, 40, 4)), 0);
}

// Numbers in a page's content: within 1e-9 of a whole number they are that
// number, otherwise at most five decimals without trailing zeros.
TEST(ReportOutput, PageContentNumbers)
{
    // 2.9999999999 snaps to 3 by the first rule. 1234.0000000011 is just over 1e-9 away, so it
    // takes the second rule and reaches "1234" by losing its zeros. -1e-10 must give "0" without a
    // sign, and the largest value must not turn into an exponent.
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"}, {2.9999999999, "3"}, {3.0000000001, "3"}, {-2.9999999999, "-3"}, {-1e-10, "0"},
        {0.5, "0.5"}, {-2.5, "-2.5"}, {0.49999999999999994, "0.5"}, {1234.0000000011, "1234"},
        {12.345678, "12.34568"}, {-0.125, "-0.125"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& [value, text] : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        PdfDocument document(out, QSizeF(595, 842), QString(), QDateTime());
        // At 72 dots to the inch a canvas unit equals a PDF point, so the translation reaches the
        // content unscaled.
        PdfCanvas canvas(document, 842, 72);
        canvas.translate(QPointF(value, 1));
        const std::string content = canvas.finish();
        // The text around the number is part of the search, so "3" is not found in "3.00001" or
        // "13".
        EXPECT_NE(content.find(std::string("1 0 0 1 ") + text + " 1 cm"), std::string::npos)
            << value << " in: " << content;
    }
}

// A font without TrueType outlines (here a CFF one) is embedded without a
// font file: its descriptor names none and its file stream stays empty.
TEST(ReportOutput, AFontWithoutTrueTypeOutlinesGetsNoFontFile)
{
    const QString path = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no CFF font installed";
    const QRawFont font(path, 12);
    ASSERT_TRUE(font.isValid());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The document's scope ends before the buffer is read, so the bytes examined below are its
        // complete output.
        PdfDocument document(out, QSizeF(595, 842), QString(), QDateTime());
        const int resource = document.fontResource(font);
        document.useGlyph(resource, font.glyphIndexesForString(QStringLiteral("A")).value(0), QLatin1Char('A'));
        // Saving and restoring the graphics state is about the smallest valid page content; the
        // font gets into the file through useGlyph, not through the page.
        document.addPage("q Q\n");
        document.finish();
    }
    const QByteArray pdf = out.data();
    EXPECT_FALSE(pdf.contains("/FontFile2"));
    // The stream object is still written, with both lengths 0, and only the reference to it is
    // left out.
    EXPECT_TRUE(pdf.contains("<< /Length 0 /Filter /FlateDecode /Length1 0 >>\nstream\n\nendstream"));
}

TEST(ReportOutput, ErrorsNameWhatIsWrong)
{
    TableDataSource missing({QStringLiteral("NOME")});
    try {
        // The table has NOME alone, so the constructor itself has to refuse; reaching the next
        // line is the failure.
        Report report(listingLayout(), missing);
        ADD_FAILURE() << "a layout printing missing fields was accepted";
    } catch (const EReportError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("QTD"))) << error.message().toStdString();
    }

    const TableDataSource rows = listingRows(3);
    Report report(listingLayout(), rows);
    EXPECT_THROW(report.setItemVisible(QStringLiteral("nothing"), false), EReportError);
    report.setItemVisible(QStringLiteral("qtd"), false);
    EXPECT_FALSE(report.isItemVisible(QStringLiteral("qtd")));
    QPainter painter;
    // Pages count from 0, so pageCount() is the first number past the end.
    EXPECT_THROW(report.renderPage(report.pageCount(), painter), EReportError);
    EXPECT_THROW(report.renderPage(0, painter), EReportError); // a painter on no device

    const TempDir dir;
    const QString path = dir.file(QStringLiteral("no/such/folder/x.pdf"));
    // Gives the error's message, or an empty string if the export went through, which then fails
    // the comparison with the expected sentence. It is called once per language.
    auto exportError = [&] {
        try {
            report.exportPdf(path);
        } catch (const EReportError& error) {
            return error.message();
        }
        return QString();
    };
    // The user reads it in Portuguese, or in the language chosen.
    EXPECT_EQ(exportError(),
              QStringLiteral("Não foi possível gravar o arquivo PDF %1: o arquivo ou a pasta não existe").arg(path));
    EXPECT_FALSE(QFile::exists(path));
    {
        // Two catalogues are needed because the message has two parts, the sentence about the file
        // and the reason after the colon. Portuguese needs none, being the language of the source
        // texts.
        QTranslator english;
        ASSERT_TRUE(english.load(QStringLiteral(":/antemortem/i18n/reportengine_en.qm")));
        QTranslator englishReasons;
        ASSERT_TRUE(englishReasons.load(QStringLiteral(":/antemortem/i18n/platform_en.qm")));
        QCoreApplication::installTranslator(&english);
        QCoreApplication::installTranslator(&englishReasons);
        EXPECT_EQ(exportError(), QStringLiteral("The PDF file %1 cannot be written: no such file or folder").arg(path));
        // The translators are taken out again so that later tests in the same process read
        // Portuguese.
        QCoreApplication::removeTranslator(&englishReasons);
        QCoreApplication::removeTranslator(&english);
    }

    // The hidden quantity is not printed.
    report.exportPdf(dir.file(QStringLiteral("hidden.pdf")));
    const PdfInspector pdf(dir.file(QStringLiteral("hidden.pdf")));
    EXPECT_FALSE(pdf.find(QStringLiteral("Item 3")).empty());
    // 6 is the quantity of "Item 3" (2 * 3). The item was hidden before the failed exports, and
    // the setting must still hold for this one.
    EXPECT_TRUE(pdf.find(QStringLiteral("6")).empty());
}

TEST(ReportOutput, APdfTakesTheUmaskOrTheReplacedFilesModeAndFollowsALink)
{
    const TableDataSource rows = listingRows(3);
    Report report(listingLayout(), rows);
    // The helper gets one function that saves to a path and one that tells whether a readable,
    // complete report is there; "Item 3" is the last row, so finding it shows the listing was
    // written to its end.
    expectSavedFileModes([&report](const QString& path) { report.exportPdf(path); },
                         [](const QString& path) { return !PdfInspector(path).find(QStringLiteral("Item 3")).empty(); },
                         ".pdf");
}
