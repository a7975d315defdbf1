/*
 * Writes a query into the first sheet of a workbook and saves it under the given path. exportQuery
 * prepares the workbook and calls fillSheet, which puts the field names in row 0 and passes each
 * field of each record to writeField. Columns and rows count from 0 here, and the column comes
 * before the row in the sheet's calls.
 */
#include "QueryWorkbook.h"

#include <cmath>
#include <vector>

#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "workbook/Workbook.h"

namespace formsexport {

namespace {

// Whole numbers up to 2^53 are exact in a spreadsheet's numbers.
constexpr qint64 kLargestExactInteger = qint64{1} << 53;
// Spreadsheets count dates from 1900-01-01 and take 1900 for a leap year: their
// day numbers agree with the data layer's from 1900-03-01 (day 61) on.
constexpr double kFirstSpreadsheetDay = 61;

void writeField(const TField& field, workbook::Worksheet& sheet, int column, int row)
{
    if (field.IsNull())
        return;
    // A case that cannot store its value exactly or validly breaks out to the text cell at the
    // end.
    switch (field.DataType()) {
    case TFieldType::Float: {
        const double value = field.AsFloat();
        if (std::isfinite(value)) {
            sheet.setNumber(column, row, value);
            return;
        }
        break;
    }
    case TFieldType::Integer: {
        const qint64 value = field.AsInteger();
        // Beyond this range a double may round: 9007199254740993 would become 9007199254740992, so
        // such a number is written as text with all its digits.
        if (value >= -kLargestExactInteger && value <= kLargestExactInteger) {
            sheet.setNumber(column, row, static_cast<double>(value));
            return;
        }
        break;
    }
    case TFieldType::DateTime: {
        const double days = field.AsDateTime().days();
        if (days >= kFirstSpreadsheetDay) {
            sheet.setDateTime(column, row, days);
            return;
        }
        break;
    }
    case TFieldType::String:
    case TFieldType::Unknown:
        break;
    }
    sheet.setText(column, row, field.AsString());
}

} // namespace

void fillSheet(TQuery& query, workbook::Worksheet& sheet)
{
    if (!query.Active())
        throw EDatabaseError(QStringLiteral("Não é possível exportar uma consulta fechada."));
    query.First();
    // The field pointers are taken once and read again after each Next(), so the query must keep
    // the same field objects while it moves. The names are written before the loop, so a query
    // without records still gets its title row.
    std::vector<const TField*> fields;
    for (int c = 0; c < query.FieldCount(); ++c) {
        fields.push_back(&query.Fields(c));
        sheet.setText(c, 0, fields.back()->FieldName());
    }
    for (int row = 1; !query.Eof(); ++row) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            writeField(*fields[c], sheet, static_cast<int>(c), row);
        query.Next();
    }
}

void exportQuery(TQuery& query, workbook::Workbook& book, const QString& path)
{
    book.sheet(0).clear();
    book.setFileName(path);
    book.addSheet();
    book.renameSheet(0, kSheetName);
    // A closed query throws here, before save() is reached, but the first sheet has already been
    // cleared.
    fillSheet(query, book.sheet(0));
    book.save();
}

} // namespace formsexport
