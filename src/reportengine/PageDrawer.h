#pragma once
// Draws laid-out pages into a PDF document on a thread of its own, in the
// order they are added, while the caller reads rows and lays out the next
// pages. The thread draws with its own copy of the report's fonts and with
// the values each page prints, copied when the page is added; the document
// then compresses and writes the pages on its own writing thread.
#include <QDate>
#include <exception>
#include <thread>

#include "BatchQueue.h"
#include "PagePlan.h"
#include "PageRows.h"

namespace reportengine {

class BoundLayout;
class PdfDocument;

class PageDrawer {
public:
    // pageHeight in points. Nothing else may use the document until finish.
    PageDrawer(PdfDocument& document, const BoundLayout& layout, double pageHeight, const QDate& printDate);
    // Stops drawing: the pages not yet drawn are dropped.
    ~PageDrawer();
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    // Queues a page (pageNumber from 1; pageCount 0 when not known), taking
    // the values it prints from the layout's rows now. Waits while many pages
    // wait. Raises what stopped the drawing, when it stopped.
    void add(PagePlan page, int pageNumber, int pageCount);
    // Waits until every page is drawn and added to the document; raises what
    // stopped the drawing, if anything did.
    void finish();

private:
    struct Page {
        PagePlan plan;
        PageRows rows;
        int number = 0;
        int count = 0;
    };
    static constexpr size_t kBatch = 4;
    static constexpr size_t kQueuedPages = 16;

    void run();
    void stopAndRaise();

    PdfDocument& document_;
    const BoundLayout& layout_;
    const double pageHeight_;
    const QDate printDate_;
    BatchQueue<Page> pages_{kBatch, kQueuedPages};
    std::exception_ptr error_; // set by the drawing thread before it cancels the queue
    std::thread thread_;       // last: started when the rest is ready
};

} // namespace reportengine
