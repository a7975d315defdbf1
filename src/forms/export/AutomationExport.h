#pragma once
// The spreadsheet export by automation, without its window work: a new
// instance of the spreadsheet application (see SpreadsheetApplication.h)
// receives the query cell by cell, saves the workbook and quits.
#include <QString>

class TQuery;

namespace formsexport {

class SpreadsheetSheet;

// How a field's text goes into a cell: a number when it reads as one in the
// module's number format ("00123" is 123), else a date or date-time in the
// module's short date format, else a text.
void writeTextCell(SpreadsheetSheet& sheet, int row, int column, const QString& text);

// Spreadsheet column i (from 1) takes the query's field i - 1, for the first
// `columnCount` fields (0: all of them). Row 1 holds the display names; each
// record follows on its own row. Number fields go in as numbers, date fields
// as dates, every other field by writeTextCell; a Null leaves the cell empty.
// A column narrower than its display name becomes that wide + 3 characters,
// one narrower than a value's text that wide + 10. The application quits on
// every path; every failure (the application cannot start, the file cannot be
// written, a closed query) is raised to the caller. Leaves the query after
// its last record.
void exportByAutomation(TQuery& query, const QString& path, int columnCount);

} // namespace formsexport
