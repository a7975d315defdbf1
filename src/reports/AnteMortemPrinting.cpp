// Printing the notice, apart from writing its PDFs: the command line, which
// only writes files, does not load Qt's print support.
#include <QPrinter>

#include "AnteMortemReports.h"

namespace antemortem {

using reportengine::ReportDataSource;

void printFront(const ReportDataSource& rows, bool showTravelTime, QPrinter& printer)
{
    frontReport(rows, showTravelTime)->print(printer);
}

void printBack(const ReportDataSource& rows, QPrinter& printer)
{
    backReport(rows)->print(printer);
}

} // namespace antemortem
