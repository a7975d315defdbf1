#pragma once
// Writes a workbook as an Excel 2007 .xlsx package: the fixed parts (content
// types, relationships, document properties, theme), the workbook part with
// the sheet names, the styles the date cells use, and one worksheet part per
// sheet, streamed cell by cell into the zip file.
#include <QString>

class QIODevice;

namespace workbook {

class Workbook;

// Writes `book` to `device` (open for writing, able to seek). Raises
// WorkbookError, naming the file `shownPath`, when it cannot be written.
void writeXlsx(const Workbook& book, QIODevice& device, const QString& shownPath);

} // namespace workbook
