/*
 * Hands pages from the calling thread to one drawing thread through a bounded queue. The caller
 * adds pages and ends with finish; run draws them in turn and adds the results to the document. A
 * failure travels back through error_, which the caller reads only after joining the thread.
 */
#include "PageDrawer.h"

#include "BoundLayout.h"
#include "FontCatalog.h"
#include "PageRenderer.h"
#include "PdfCanvas.h"
#include "PdfDocument.h"

namespace reportengine {

PageDrawer::PageDrawer(PdfDocument& document, const BoundLayout& layout, double pageHeight, const QDate& printDate)
    : document_(document), layout_(layout), pageHeight_(pageHeight), printDate_(printDate), thread_([this] { run(); })
{
}

PageDrawer::~PageDrawer()
{
    pages_.cancel();
    if (thread_.joinable())
        thread_.join();
}

void PageDrawer::add(PagePlan page, int pageNumber, int pageCount)
{
    // Must precede the move of page below, and runs on the caller's thread, while the layout's
    // data still stands at the rows this page prints.
    PageRows rows(page, layout_.data());
    if (!pages_.push(Page{std::move(page), std::move(rows), pageNumber, pageCount}))
        stopAndRaise();
}

void PageDrawer::finish()
{
    pages_.close();
    stopAndRaise();
}

void PageDrawer::stopAndRaise()
{
    // Joining first makes error_ readable without a lock. The joinable test allows a second call,
    // as when the destructor follows finish.
    if (thread_.joinable())
        thread_.join();
    if (error_)
        std::rethrow_exception(error_);
}

void PageDrawer::run()
{
    // Qt's fonts go with the thread that loaded them.
    struct FontsLetGo {
        // Declared outside the try block so that it is destroyed after the font catalog, on
        // success and on failure alike.
        PdfDocument& document;
        ~FontsLetGo() { document.letGoOfThisThreadsFonts(); }
    } fontsLetGo{document_};
    try {
        FontCatalog fonts(layout_.fonts(), FontCatalog::OwnCopy{});
        PageRows rows;
        const BoundLayout bound(layout_, rows, fonts);
        const PageRenderer renderer(bound);
        while (std::optional<Page> page = pages_.pop()) {
            // The bound layout was built on this very object, so a page's values are moved into it
            // rather than bound anew.
            rows = std::move(page->rows);
            PdfCanvas canvas(document_, pageHeight_, ReferenceDevice::kReferenceDpi);
            renderer.render(page->plan, page->number, page->count, printDate_, canvas);
            document_.addPage(canvas.finish());
        }
    } catch (...) {
        error_ = std::current_exception();
        // Comes after error_ is stored, so an add that is refused finds the reason once it has
        // joined.
        pages_.cancel();
    }
}

} // namespace reportengine
