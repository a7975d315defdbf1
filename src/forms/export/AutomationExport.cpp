/*
 * Copies a query into a sheet of a spreadsheet application that it starts, saves the workbook and
 * quits the application. exportByAutomation walks the records and hands each field to writeField,
 * which picks a cell type from the field's data type. Values that cannot go in as a number or date
 * fall back to writeTextCell, which tries to read the text as a number, then as a date through
 * readDate, and otherwise stores it as text.
 */
#include "AutomationExport.h"
#include "SpreadsheetApplication.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <cmath>

#include "data/FormatSettings.h"
#include "datalayer/DateTime.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"

namespace formsexport {

namespace {

// Spreadsheet day numbers agree with the data layer's from 1900-03-01 on.
constexpr double kFirstSpreadsheetDay = 61;

// Tries the date alone first, then the date followed by a time with seconds; both must match the
// whole trimmed text. On false, *days is left unchanged.
bool readDate(const QString& text, double* days)
{
    const QString format = moduleFormatSettings().shortDateFormat;
    const QString trimmed = text.trimmed();
    TDateTime value;
    if (const QDate date = QDate::fromString(trimmed, format); date.isValid()) {
        value = TDateTime::fromDate(date);
    } else if (const QDateTime dateTime = QDateTime::fromString(trimmed, format + QStringLiteral(" HH:mm:ss"));
               dateTime.isValid()) {
        value = TDateTime::fromDateTime(dateTime);
    } else {
        return false;
    }
    // An earlier day would show as a different date in the spreadsheet, so the caller keeps the
    // text.
    if (value.days() < kFirstSpreadsheetDay)
        return false;
    *days = value.days();
    return true;
}

void writeField(SpreadsheetSheet& sheet, int row, int column, const TField& field)
{
    if (field.IsNull())
        return;
    // A case returns once it has written a typed cell; a break leads to the text fallback below,
    // as for a NaN or a date before day 61.
    switch (field.DataType()) {
    case TFieldType::Float:
    case TFieldType::Integer: {
        // The value itself: its text would read differently in a locale
        // whose group separator is the point.
        const double value = field.AsFloat();
        if (std::isfinite(value)) {
            sheet.setNumber(row, column, value);
            return;
        }
        break;
    }
    case TFieldType::DateTime: {
        const double days = field.AsDateTime().days();
        if (days >= kFirstSpreadsheetDay) {
            sheet.setDateTime(row, column, days);
            return;
        }
        break;
    }
    case TFieldType::String:
    case TFieldType::Unknown:
        break;
    }
    writeTextCell(sheet, row, column, field.AsString());
}

} // namespace

void writeTextCell(SpreadsheetSheet& sheet, int row, int column, const QString& text)
{
    // The number is tried first, so a text that reads as both becomes a number. The finite check
    // sends an infinite result on to the date and text attempts.
    double value = 0;
    if (moduleFormatSettings().parseDecimal(text, &value) && std::isfinite(value))
        sheet.setNumber(row, column, value);
    else if (readDate(text, &value))
        sheet.setDateTime(row, column, value);
    else
        sheet.setText(row, column, text);
}

void exportByAutomation(TQuery& query, const QString& path, int columnCount)
{
    std::unique_ptr<SpreadsheetApplication> application = startSpreadsheetApplication();
    // Set right after the start so that an exception further down, including the one for a closed
    // query, still quits the application. Declared after application, the guard runs before that
    // pointer is destroyed.
    const auto quit = qScopeGuard([&application] { application->quit(); });
    SpreadsheetSheet& sheet = application->workbookCount() == 0 ? application->addWorkbook()
                                                                : application->addWorksheet(1);
    if (!query.Active())
        throw EDatabaseError(QStringLiteral("Não é possível exportar uma consulta fechada."));
    const int columns = columnCount == 0 ? query.FieldCount() : columnCount;

    query.First();
    for (int record = 1; !query.Eof(); ++record) {
        for (int i = 1; i <= columns; ++i) {
            const TField& field = query.Fields(i - 1);
            if (record == 1) {
                const QString title = field.FieldName();
                // Widths only grow. A 10-character title in a column 8 wide makes it 13; a later
                // 14-character value then makes it 24.
                if (sheet.columnWidth(i) < title.size())
                    sheet.setColumnWidth(i, title.size() + 3);
                sheet.setText(1, i, title);
            }
            if (!field.IsNull()) {
                const qsizetype length = field.AsString().size();
                if (sheet.columnWidth(i) < length)
                    sheet.setColumnWidth(i, static_cast<double>(length + 10));
            }
            // Row 1 belongs to the titles, so record 1 goes to row 2.
            writeField(sheet, record + 1, i, field);
        }
        query.Next();
    }
    application->saveWorkbookAs(1, path);
}

} // namespace formsexport
