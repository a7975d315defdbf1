#pragma once
// The two page layouts of the ante-mortem slaughter notice: the front
// (`ppReport1`, one line per lot, grouped by slaughter destination) and the
// back (`ppReportVerso`, a fixed form the inspection fills in by hand).
//
// The front reads the 24 columns of the report query; the back prints once
// for its single row (and once when it has none). Every function raises reportengine::EReportError when a
// column is missing or the output cannot be written.
#include <QString>
#include <memory>

#include "Report.h"
#include "ReportDataSource.h"

class QPrinter;

namespace antemortem {

// Resource paths of the layouts.
inline constexpr const char* kFrontLayout = ":/reports/ppReport1.json";
inline constexpr const char* kBackLayout = ":/reports/ppReportVerso.json";
// The item of the front page that prints the travel time.
inline constexpr const char* kTravelTimeItem = "TempoViagem";

// Read each layout now, when it is not yet: a report made later finds it
// ready. Each is read once per process, by whichever thread asks first; a
// layout that cannot be read raises here and again when a report needs it.
void readFrontLayout();
void readBackLayout();

// The reports themselves, for a preview window (pageCount, renderPage,
// pageImage) or any other device. The rows must outlive the report.
std::unique_ptr<reportengine::Report> frontReport(const reportengine::ReportDataSource& rows, bool showTravelTime);
std::unique_ptr<reportengine::Report> backReport(const reportengine::ReportDataSource& rows);

// Prints to a PDF file (replaced when it exists), telling progress each page.
void printFrontPdf(const reportengine::ReportDataSource& rows, bool showTravelTime, const QString& pdfPath,
                   const reportengine::PageProgress& progress = {});
void printBackPdf(const reportengine::ReportDataSource& rows, const QString& pdfPath,
                  const reportengine::PageProgress& progress = {});

// Prints to a printer.
void printFront(const reportengine::ReportDataSource& rows, bool showTravelTime, QPrinter& printer);
void printBack(const reportengine::ReportDataSource& rows, QPrinter& printer);

} // namespace antemortem
