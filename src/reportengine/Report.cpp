/*
 * Turns one layout and its data into pages for images, a printer or a PDF file. The constructor
 * binds the layout to the data, the paginator makes page plans from that binding, and the renderer
 * draws each plan. Finished plans are kept in pages_ and shared by the painting functions until an
 * item's visibility changes. The PDF export can instead stream: it draws each page as it is laid
 * out and then releases the data rows no longer in use.
 */
#include "Report.h"

#include <QCoreApplication>
#include <QPainter>
#include <functional>

#include "BoundLayout.h"
#include "FontCatalog.h"
#include "PageRenderer.h"
#include "PagePlan.h"
#include "Paginator.h"
#include "PdfCanvas.h"
#include "PdfDocument.h"
#include "ReportError.h"
#include "platform/SafeSaveFile.h"

namespace reportengine {

namespace {

// A template so that the same walk serves setItemVisible, which changes items, and the const
// queries, which only read them.
template <typename Layout, typename Visitor>
void forEachItem(Layout& layout, Visitor&& visit)
{
    auto band = [&](auto& b) {
        for (auto& item : b.items)
            visit(item);
    };
    band(layout.pageHeader);
    for (auto& group : layout.groups) {
        band(group.header);
        band(group.footer);
    }
    band(layout.detail);
    band(layout.summary);
    band(layout.pageFooter);
}

} // namespace

// The parameter is emptied by the move, so the binding is built from the member layout_. Members
// are initialised in the order they are declared, which puts layout_, data_ and fonts_ before
// bound_, and bound_ before renderer_.
Report::Report(ReportLayout layout, const ReportDataSource& data)
    : layout_(std::move(layout)),
      data_(data),
      fonts_(std::make_unique<FontCatalog>()),
      bound_(std::make_unique<BoundLayout>(layout_, data_, *fonts_)),
      renderer_(std::make_unique<PageRenderer>(*bound_)),
      printDate_(QDate::currentDate())
{
}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header only declares those classes.
Report::~Report() = default;

void Report::setItemVisible(const QString& name, bool visible)
{
    bool found = false;
    forEachItem(layout_, [&](LayoutItem& item) {
        if (item.name == name) {
            item.visible = visible;
            found = true;
        }
    });
    if (!found)
        throw EReportError(QCoreApplication::translate("ReportEngine", "O relatório %1 não tem um item chamado %2.").arg(layout_.name, name));
    pages_.reset(); // a hidden memo no longer grows its band
}

bool Report::isItemVisible(const QString& name) const
{
    bool visible = false;
    forEachItem(layout_, [&](const LayoutItem& item) {
        // Several items may share a name: the last one visited decides. An unknown name gives
        // false, whereas setItemVisible raises an error for it.
        if (item.name == name)
            visible = item.visible;
    });
    return visible;
}

// Lays out on first use and returns the kept plans afterwards. The reference is good only until
// setItemVisible resets pages_.
const std::vector<PagePlan>& Report::pages()
{
    if (!pages_)
        pages_ = std::make_unique<std::vector<PagePlan>>(Paginator(*bound_).paginate());
    return *pages_;
}

void Report::paginate(const PageProgress& progress)
{
    if (pages_)
        return;
    // Filled apart from pages_, so an exception from the paginator or from progress leaves pages_
    // empty and the next call starts afresh instead of finding half a report.
    auto laidOut = std::make_unique<std::vector<PagePlan>>();
    Paginator(*bound_).paginate([&](PagePlan&& page, int) {
        laidOut->push_back(std::move(page));
        if (progress)
            progress(static_cast<int>(laidOut->size()));
    });
    pages_ = std::move(laidOut);
}

int Report::pageCount()
{
    return static_cast<int>(pages().size());
}

void Report::renderPage(int pageIndex, QPainter& painter)
{
    const std::vector<PagePlan>& plan = pages();
    if (pageIndex < 0 || pageIndex >= static_cast<int>(plan.size()))
        throw EReportError(QCoreApplication::translate("ReportEngine", "O relatório %1 não tem a página %2.").arg(layout_.name).arg(pageIndex + 1));
    if (!painter.isActive())
        throw EReportError(QCoreApplication::translate("ReportEngine", "Relatório %1: não há dispositivo em que desenhar.").arg(layout_.name));
    renderer_->render(plan[static_cast<size_t>(pageIndex)], pageIndex + 1,
                                 static_cast<int>(plan.size()), printDate_, painter);
}

QImage Report::pageImage(int pageIndex, double dpi)
{
    const QSizeF paper = layout_.page.paperSize();
    // Millimetres to inches to pixels: A4 is 210 mm wide, so at 96 dpi 210 / 25.4 * 96 = 793.7,
    // rounded to 794.
    const QSize pixels(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi));
    QImage image(pixels, QImage::Format_RGB32);
    // The image must carry its resolution before the painter opens on it, because renderPage draws
    // at the resolution of the painter's device. 96 dpi becomes 3780 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(pageIndex, painter);
    return image;
}

void Report::paintAll(QPainter& painter, const std::function<bool()>& newPage)
{
    const int count = pageCount();
    for (int page = 0; page < count; ++page) {
        // The first page goes on the sheet the painter already stands on; asking for a new one
        // there would leave a blank page in front.
        if (page > 0 && !newPage())
            throw EReportError(QCoreApplication::translate("ReportEngine", "Relatório %1: não foi possível iniciar a página %2.").arg(layout_.name).arg(page + 1));
        renderPage(page, painter);
    }
}

QDateTime Report::documentDate() const
{
    // An invalid date means no document date: it results from a layout without a date field, data
    // without rows, or a value that is neither a date nor a date with time.
    if (layout_.documentDateField.isEmpty() || !data_.hasRow(0))
        return {};
    const QVariant value = data_.value(0, layout_.documentDateField);
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

// Tells exportPdf whether the total must be known before the first page is drawn. Hidden items
// don't count, since they print nothing.
bool Report::printsPageCount() const
{
    bool prints = false;
    forEachItem(layout_, [&](const LayoutItem& item) {
        if (item.kind == ItemKind::Variable && item.visible
            && (item.variable == SystemVariable::PageCount || item.variable == SystemVariable::PageNofM))
            prints = true;
    });
    return prints;
}

void Report::exportPdf(const QString& path, const PageProgress& progress)
{
    const auto writeError = [&path](const QString& reason) {
        return EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível gravar o arquivo PDF %1: %2").arg(path, reason));
    };
    // Written beside the target and moved over it when complete, so that a
    // failure never leaves half a file; pages go to the file as they are
    // done, so a long report never sits in memory whole.
    platform::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(file.errorString());
    try {
        const QSizeF paper = layout_.page.pageLayout().fullRectPoints().size();
        // documentDate reads row 0, so it has to run before the pagination below starts releasing
        // rows: a one-way source cannot give a released row again.
        PdfDocument document(file, paper, layout_.title, documentDate());
        int written = 0;
        // Pages take their number from the running count, so plans must be passed in page order.
        // Progress is told before the page is drawn.
        const auto writePage = [&](const PagePlan& plan, int pageCount) {
            ++written;
            if (progress)
                progress(written);
            PdfCanvas canvas(document, paper.height(), ReferenceDevice::kReferenceDpi);
            renderer_->render(plan, written, pageCount, printDate_, canvas);
            document.addPage(canvas.finish());
        };
        // Plans that already exist are reused even when no total is printed. Otherwise only a
        // printed total forces the whole layout first.
        if (pages_ || printsPageCount()) {
            const std::vector<PagePlan>& plan = pages();
            for (const PagePlan& page : plan)
                writePage(page, static_cast<int>(plan.size()));
        } else {
            // Each page is written as soon as it is laid out and the rows
            // before it let go: neither all pages nor all rows are held.
            Paginator(*bound_).paginate([&](PagePlan&& page, int firstRowInUse) {
                // The total is still unknown here; 0 can stand in for it because this branch runs
                // only when no visible item prints it.
                writePage(page, 0);
                data_.releaseRowsBefore(firstRowInUse);
            });
        }
        document.finish();
    } catch (const PdfDocument::WriteError& error) {
        // Gives a failure inside the PDF writer the same message, with the path, as a failure to
        // open or commit the file.
        throw writeError(error.reason);
    }
    // Reached only after finish has succeeded; an exception before this point skips the commit, so
    // the target is not replaced.
    if (!file.commit())
        throw writeError(file.errorString());
}

} // namespace reportengine
