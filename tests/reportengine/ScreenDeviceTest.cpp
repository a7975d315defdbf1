/*
 * Joins two reports, a front of several portrait pages and a one-page landscape back, into one run
 * of pages and checks its count, paper sizes, pictures and printing. The device has no pages until
 * generate() is called, so each test calls it first. Pages count from 0 in the device and from 1
 * in the printer's range and the PDFs read back.
 */
#include <QPrinter>
#include <gtest/gtest.h>

#include "PdfReadBack.h"
#include "Report.h"
#include "ReportError.h"
#include "ScreenDevice.h"
#include "SheetReports.h"
#include "TempDir.h"

using namespace reportengine;

namespace {

// Forty lines on portrait pages and a landscape back.
struct TwoReports : testreports::FrontAndBack {
    TwoReports() : FrontAndBack(40, "landscape") {}
};

TEST(ScreenDevice, ShowsTheReportsAsOneRunOfPages)
{
    TwoReports reports;
    EXPECT_EQ(reports.device.pageCount(), 0);
    reports.device.generate();
    const int frontPages = reports.front.pageCount();
    ASSERT_GT(frontPages, 1);
    EXPECT_EQ(reports.device.pageCount(), frontPages + 1);
    EXPECT_EQ(reports.device.paperSize(0), QSizeF(210, 297));
    EXPECT_EQ(reports.device.paperSize(frontPages), QSizeF(297, 210));

    const QImage last = reports.device.pagePicture(frontPages, 48);
    // 297 mm at 48 dpi is 561 pixels and 210 mm is 397.
    EXPECT_EQ(last.size(), QSize(qRound(297 / 25.4 * 48), qRound(210 / 25.4 * 48)));
    EXPECT_THROW(reports.device.pagePicture(frontPages + 1, 48), EReportError);
    EXPECT_THROW(reports.device.pagePicture(-1, 48), EReportError);
}

TEST(ScreenDevice, KeepsOnlyTheLastFewPictures)
{
    TwoReports reports;
    reports.device.generate();
    ASSERT_GT(reports.device.pageCount(), ScreenDevice::kCachedPictures);
    const QImage first = reports.device.pagePicture(0, 40);
    // There are more pages than the cache holds, so going through them in order pushes page 0 out,
    // and the comparison with "first" below sees it drawn anew.
    for (int page = 0; page < reports.device.pageCount(); ++page)
        (void)reports.device.pagePicture(page, 40);
    EXPECT_EQ(reports.device.cachedPictureCount(), ScreenDevice::kCachedPictures);
    // The same picture again is taken from the cache; another zoom draws anew.
    const QImage again = reports.device.pagePicture(reports.device.pageCount() - 1, 40);
    // Equal cache keys mean the same shared image data; a second drawing would look alike but have
    // another key.
    EXPECT_EQ(again.cacheKey(), reports.device.pagePicture(reports.device.pageCount() - 1, 40).cacheKey());
    EXPECT_EQ(first, reports.device.pagePicture(0, 40));
    EXPECT_EQ(reports.device.pagePicture(0, 80).width(), qRound(210 / 25.4 * 80));
    EXPECT_EQ(reports.device.cachedPictureCount(), ScreenDevice::kCachedPictures);
}

TEST(ScreenDevice, PrintsAllPagesOrThePrintersRange)
{
    const TempDir dir;
    TwoReports reports;
    reports.device.generate();
    const int total = reports.device.pageCount();

    QPrinter all(QPrinter::HighResolution);
    all.setOutputFormat(QPrinter::PdfFormat);
    all.setOutputFileName(dir.file(QStringLiteral("all.pdf")));
    reports.device.print(all);
    const PdfInspector everything(all.outputFileName());
    EXPECT_EQ(everything.pageCount(), total);
    EXPECT_EQ(everything.find(QStringLiteral("Verso 1 de 1"), total).size(), 1u);

    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(dir.file(QStringLiteral("range.pdf")));
    range.setPrintRange(QPrinter::PageRange);
    // The range runs past the end on purpose: it must stop at the last page, leaving two.
    range.setFromTo(total - 1, total + 5);
    reports.device.print(range);
    const PdfInspector part(range.outputFileName());
    EXPECT_EQ(part.pageCount(), 2);
    // The second-last page of the run is the front's last, so its number equals its total.
    EXPECT_EQ(part.find(QStringLiteral("Frente %1 de %1").arg(total - 1), 1).size(), 1u);
    EXPECT_EQ(part.find(QStringLiteral("Verso 1 de 1"), 2).size(), 1u);
}

} // namespace
