#pragma once
// Writes a workbook as an Excel 2007 .xlsx package: the fixed parts (content
// types, relationships, document properties, theme), the workbook part with
// the sheet names, the styles the date cells use, and one worksheet part per
// sheet, streamed cell by cell into the zip file.
#include <QString>

namespace workbook {

class Workbook;

// Writes `book` to `path`, replacing any file there. Raises WorkbookError,
// naming the file `shownPath`, when it cannot be written; what was written is
// then left for the caller to remove.
void writeXlsx(const Workbook& book, const QString& path, const QString& shownPath);

} // namespace workbook
