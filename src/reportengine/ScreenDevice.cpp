/*
 * Presents several reports as one continuous run of pages for viewing and printing. generate lays
 * out each report and records the overall index of its first page; locate uses that table to find
 * the report and its own page. print calls generate itself, while paperSize and pagePicture rely
 * on it having run.
 */
#include "ScreenDevice.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "Report.h"
#include "ReportError.h"

namespace reportengine {

ScreenDevice::ScreenDevice(std::vector<Report*> reports) : reports_(std::move(reports)) {}

void ScreenDevice::generate(const std::function<void(int page)>& progress)
{
    if (generated_)
        return;
    int total = 0;
    std::vector<int> first;
    first.reserve(reports_.size());
    for (Report* report : reports_) {
        first.push_back(total);
        if (progress)
            report->paginate([&](int page) { progress(total + page); });
        // Returns the pages just laid out, or lays them out silently when there was no progress to
        // tell.
        total += report->pageCount();
    }
    // The table is stored only once every report is done, so a failure midway lets the next call
    // begin again.
    firstPage_ = std::move(first);
    pageCount_ = total;
    generated_ = true;
}

ScreenDevice::Location ScreenDevice::locate(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount_)
        throw EReportError(QStringLiteral("The preview has no page %1.").arg(pageIndex + 1));
    // Finds the first start beyond the page, then steps back one. Reports of 3, 0 and 2 pages
    // start at 0, 3 and 3; index 4 gives the third report, page 1.
    const auto after = std::upper_bound(firstPage_.begin(), firstPage_.end(), pageIndex);
    // Reports without pages share their first index with the next one: take the last.
    const auto index = static_cast<size_t>(std::distance(firstPage_.begin(), after) - 1);
    return {reports_[index], pageIndex - firstPage_[index]};
}

QSizeF ScreenDevice::paperSize(int pageIndex) const
{
    return locate(pageIndex).report->layout().page.paperSize();
}

QImage ScreenDevice::pagePicture(int pageIndex, double dpi)
{
    const auto cached = std::find_if(cache_.begin(), cache_.end(),
                                     [&](const Picture& p) { return p.page == pageIndex && p.dpi == dpi; });
    if (cached != cache_.end()) {
        // The front is the picture used last, so the ones dropped from the back are those unused
        // longest.
        cache_.splice(cache_.begin(), cache_, cached);
        return cache_.front().image;
    }
    const Location where = locate(pageIndex);
    QImage image = where.report->pageImage(where.page, dpi);
    cache_.push_front({pageIndex, dpi, image});
    while (cache_.size() > static_cast<size_t>(kCachedPictures))
        cache_.pop_back();
    return image;
}

void ScreenDevice::print(QPrinter& printer)
{
    generate();
    int from = 1;
    int to = pageCount_;
    // Page numbers count from 1, and a last page of 0 means up to the end. With 10 pages, a
    // request for 3 to 99 prints 3 to 10, while 12 to 15 prints nothing and leaves the printer
    // unstarted.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount_, printer.toPage() > 0 ? printer.toPage() : pageCount_);
    }
    if (from > to)
        return;
    Report* first = locate(from - 1).report;
    printer.setFullPage(true);
    printer.setPageLayout(first->layout().page.pageLayout());
    printer.setDocName(first->layout().title.isEmpty() ? first->layout().name : first->layout().title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("The printer %1 cannot be started.").arg(printer.printerName()));
    for (int page = from; page <= to; ++page) {
        const Location where = locate(page - 1);
        // Each report may have its own paper, so the layout is set before newPage, to apply to the
        // sheet about to start.
        if (page > from) {
            printer.setPageLayout(where.report->layout().page.pageLayout());
            if (!printer.newPage())
                throw EReportError(QStringLiteral("Page %1 cannot be started on the printer.").arg(page));
        }
        where.report->renderPage(where.page, painter);
    }
    painter.end();
}

} // namespace reportengine
