// Printing, apart from the rest of the report: a program that only writes
// PDF files does not load Qt's print support.
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include "Report.h"
#include "ReportError.h"

namespace reportengine {

void Report::print(QPrinter& printer)
{
    pages();
    printer.setFullPage(true);
    printer.setPageLayout(layout_.page.pageLayout());
    printer.setDocName(layout_.title.isEmpty() ? layout_.name : layout_.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QCoreApplication::translate("ReportEngine", "Relatório %1: não foi possível iniciar a impressora %2.")
                               .arg(layout_.name, printer.printerName()));
    paintAll(painter, [&printer] { return printer.newPage(); });
    painter.end();
}

} // namespace reportengine
