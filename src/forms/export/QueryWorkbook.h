#pragma once
// The direct spreadsheet export of a query, without any window: the workbook
// steps of the report filter base's exportar_excel2, shared with the command
// line.
#include <QString>

class TQuery;

namespace workbook {
class Workbook;
class Worksheet;
}

namespace formsexport {

// The name of the sheet that receives the rows.
inline const QString kSheetName = QStringLiteral("Relatório");

// Row 0: each field's display name; then one row per record from the first,
// one column per field: float fields as numbers, integer fields as numbers
// (as text when a spreadsheet number would not hold every digit), date and
// date-time fields as dates, every other field as its display text; a Null
// leaves the cell empty. Leaves the query after its last record. Raises
// EDatabaseError for a closed query and WorkbookError for a value the sheet
// cannot hold.
void fillSheet(TQuery& query, workbook::Worksheet& sheet);

// Empties the first sheet, sets the workbook's file to `path`, appends one
// more (empty) sheet, names the first one "Relatório", fills it from the
// query and saves the workbook.
void exportQuery(TQuery& query, workbook::Workbook& book, const QString& path);

} // namespace formsexport
