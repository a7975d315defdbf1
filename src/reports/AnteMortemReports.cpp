#include "AnteMortemReports.h"

#include "LayoutReader.h"

namespace antemortem {

using reportengine::Report;
using reportengine::ReportDataSource;

namespace {

// Each layout is read once; every report gets its own copy.
const reportengine::ReportLayout& frontLayout()
{
    static const reportengine::ReportLayout layout = reportengine::loadLayout(QString::fromLatin1(kFrontLayout));
    return layout;
}

const reportengine::ReportLayout& backLayout()
{
    static const reportengine::ReportLayout layout = reportengine::loadLayout(QString::fromLatin1(kBackLayout));
    return layout;
}

} // namespace

void readFrontLayout()
{
    frontLayout();
}

void readBackLayout()
{
    backLayout();
}

std::unique_ptr<Report> frontReport(const ReportDataSource& rows, bool showTravelTime)
{
    auto report = std::make_unique<Report>(frontLayout(), rows);
    report->setItemVisible(QString::fromLatin1(kTravelTimeItem), showTravelTime);
    return report;
}

namespace {

// The back page is a fixed form: its one row only makes it print once. With
// no row at all it still prints once, as a blank sheet would be of no use.
const ReportDataSource& atLeastOneRow(const ReportDataSource& rows)
{
    static const reportengine::TableDataSource single = [] {
        reportengine::TableDataSource table({QStringLiteral("1")});
        table.addRow({1.0});
        return table;
    }();
    return rows.rowCount() > 0 ? rows : single;
}

} // namespace

std::unique_ptr<Report> backReport(const ReportDataSource& rows)
{
    return std::make_unique<Report>(backLayout(), atLeastOneRow(rows));
}

void printFrontPdf(const ReportDataSource& rows, bool showTravelTime, const QString& pdfPath,
                   const reportengine::PageProgress& progress)
{
    frontReport(rows, showTravelTime)->exportPdf(pdfPath, progress);
}

void printBackPdf(const ReportDataSource& rows, const QString& pdfPath, const reportengine::PageProgress& progress)
{
    backReport(rows)->exportPdf(pdfPath, progress);
}

} // namespace antemortem
