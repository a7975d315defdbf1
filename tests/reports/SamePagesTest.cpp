// The notice written straight to PDF looks as it did when Qt's PDF writer
// painted it: for the same rows, the pages drawn through QPainter into a
// QPdfWriter and the pages of the report's own PDF are rasterised alike and
// compared pixel by pixel, and the words read back sit in the same places.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"
#include "PdfReadBack.h"
#include "TempDir.h"
#include "TextMetrics.h"

using namespace antemortem;

namespace {

// The pages as Qt's PDF writer paints them through the report's renderer.
void paintThroughQt(reportengine::Report& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(reportengine::ReferenceDevice::kReferenceDpi);
    writer.setPageLayout(report.layout().page.pageLayout());
    QPainter painter(&writer);
    for (int page = 0; page < report.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        report.renderPage(page, painter);
    }
}

std::vector<QImage> rasterise(const QString& pdf, const QString& prefix)
{
    PdfInspector::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                                   QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> pages;
    for (int page = 1;; ++page) {
        QImage image;
        bool found = false;
        for (int digits = 1; digits <= 3 && !found; ++digits)
            found = image.load(prefix + QStringLiteral("-%1.png").arg(page, digits, 10, QLatin1Char('0')));
        if (!found)
            return pages;
        pages.push_back(image.convertToFormat(QImage::Format_Grayscale8));
    }
}

// Glyph edges may shade a little differently (the embedded outlines are the
// font's own, Qt embedded outlines it traced again); a rule, a glyph or a
// word out of place by a pixel or more shows as a stark difference.
void expectSamePages(const QString& before, const QString& after, const TempDir& dir)
{
    const std::vector<QImage> old = rasterise(before, dir.file(QStringLiteral("old")));
    const std::vector<QImage> now = rasterise(after, dir.file(QStringLiteral("new")));
    ASSERT_FALSE(old.empty());
    ASSERT_EQ(old.size(), now.size());
    for (size_t page = 0; page < old.size(); ++page) {
        SCOPED_TRACE(page + 1);
        ASSERT_EQ(old[page].size(), now[page].size());
        int stark = 0, largest = 0;
        for (int y = 0; y < old[page].height(); ++y) {
            const uchar* a = old[page].constScanLine(y);
            const uchar* b = now[page].constScanLine(y);
            for (int x = 0; x < old[page].width(); ++x) {
                const int difference = std::abs(int(a[x]) - int(b[x]));
                largest = std::max(largest, difference);
                stark += difference > 48;
            }
        }
        EXPECT_EQ(stark, 0) << "largest difference " << largest;
    }

    const PdfInspector oldWords(before), newWords(after);
    ASSERT_EQ(oldWords.words().size(), newWords.words().size());
    for (size_t i = 0; i < oldWords.words().size(); ++i) {
        const PdfWord& a = oldWords.words()[i];
        const PdfWord& b = newWords.words()[i];
        SCOPED_TRACE(a.text.toStdString());
        EXPECT_EQ(a.page, b.page);
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(a.box.left(), b.box.left(), 0.02);
        EXPECT_NEAR(a.box.right(), b.box.right(), 0.02);
        EXPECT_NEAR(a.box.top(), b.box.top(), 0.02);
        EXPECT_NEAR(a.box.bottom(), b.box.bottom(), 0.02);
    }
}

} // namespace

TEST(SamePages, FrontPagesLookAsQtPaintedThem)
{
    const TempDir dir;
    // Several destinations over several pages, memos of two and three lines,
    // turned header captions.
    const reportengine::TableDataSource rows = fixture::makeRows(fixture::syntheticLots(40));
    const auto report = frontReport(rows, true);
    paintThroughQt(*report, dir.file(QStringLiteral("before.pdf")));
    printFrontPdf(rows, true, dir.file(QStringLiteral("after.pdf")));
    expectSamePages(dir.file(QStringLiteral("before.pdf")), dir.file(QStringLiteral("after.pdf")), dir);
}

TEST(SamePages, BackPageLooksAsQtPaintedIt)
{
    const TempDir dir;
    // The back page: underlined and italic captions, boxes and grids.
    const reportengine::TableDataSource none({QStringLiteral("X")});
    const auto report = backReport(none);
    paintThroughQt(*report, dir.file(QStringLiteral("before.pdf")));
    printBackPdf(none, dir.file(QStringLiteral("after.pdf")));
    expectSamePages(dir.file(QStringLiteral("before.pdf")), dir.file(QStringLiteral("after.pdf")), dir);
}
