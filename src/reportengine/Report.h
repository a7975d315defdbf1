#pragma once
// One report: a layout over a data source, printed to a PDF file, to a
// printer, or painted page by page for a viewer.
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ReportDataSource.h"
#include "ReportLayout.h"

class QPainter;
class QPrinter;

namespace reportengine {

class BoundLayout;
class FontCatalog;
class PageRenderer;
struct PagePlan;

// Told the number (from 1) of each page as its turn to be written comes.
using PageProgress = std::function<void(int page)>;

class Report {
public:
    // The data source must outlive the report. Raises EReportError when the
    // layout prints a field the data source does not have.
    Report(ReportLayout layout, const ReportDataSource& data);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const ReportLayout& layout() const { return layout_; }

    // Shows or hides every item of that name; raises EReportError for a name
    // no item carries.
    void setItemVisible(const QString& name, bool visible);
    bool isItemVisible(const QString& name) const;

    // The date the "printDate" variable prints (today unless set).
    void setPrintDate(const QDate& date) { printDate_ = date; }

    // Lays the report out on pages once, telling the number of each page
    // laid out; pageCount and the output functions do it silently when it
    // has not been done.
    void paginate(const PageProgress& progress);
    int pageCount();
    // Paints a page (0-based) with the painter's origin at the paper's corner,
    // at the resolution of the painter's device.
    void renderPage(int pageIndex, QPainter& painter);
    // A page as an image on white paper, at the given resolution.
    QImage pageImage(int pageIndex, double dpi);
    // Every page to a PDF file with the fonts embedded. The same data always
    // gives the same bytes. Raises EReportError when the file cannot be written.
    void exportPdf(const QString& path, const PageProgress& progress = {});
    // Every page to a printer. Raises EReportError when the printer cannot start.
    void print(QPrinter& printer);

private:
    const std::vector<PagePlan>& pages();
    void paintAll(QPainter& painter, const std::function<bool()>& newPage);
    QDateTime documentDate() const;
    bool printsPageCount() const;

    ReportLayout layout_;
    const ReportDataSource& data_;
    std::unique_ptr<FontCatalog> fonts_;
    std::unique_ptr<BoundLayout> bound_;
    std::unique_ptr<PageRenderer> renderer_;
    std::unique_ptr<std::vector<PagePlan>> pages_;
    QDate printDate_;
};

} // namespace reportengine
