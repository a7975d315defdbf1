/*
 * Fills workbooks in memory, saves them as .xlsx and reads them back with a separate reader, so
 * that a mistake in the writer is not hidden by the same mistake in reading. Worksheet takes the
 * column first and counts from 0, while the reader takes the row first and counts from 1; cell (2,
 * 1) written is cell (2, 3) read. Further tests stay in memory to check overwriting and the limits
 * on cells, texts and sheet names, or look at the folder after failed and successful saves.
 */
#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "SavedFileModes.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

using workbook::CellKind;
using workbook::Workbook;
using workbook::WorkbookError;
using workbook::Worksheet;

namespace {

// 2026-12-15 as days since 1899-12-30, and the same day at 14:30.
constexpr double kDay = 46371;
// A date is a count of days and the time its fraction: 14:30 is 14.5 / 24, about 0.604 of a day.
constexpr double kDayAt1430 = kDay + 14.5 / 24;

TEST(WorkbookTest, WritesTypedCellsSheetsAndWidthsThatAnotherReaderReads)
{
    TempDir dir;
    Workbook book;
    // A new workbook already has one sheet, so index 0 is valid before addSheet() is called.
    Worksheet& sheet = book.sheet(0);
    sheet.setText(0, 0, QStringLiteral("LOTE"));
    sheet.setText(1, 0, QStringLiteral("Proprietário"));
    sheet.setNumber(0, 1, 123);
    sheet.setNumber(1, 1, 12.75);
    sheet.setDateTime(2, 1, kDay);
    sheet.setDateTime(3, 1, kDayAt1430);
    sheet.setText(4, 1, QStringLiteral("João & <Cia> \"Ltda\""));
    sheet.setText(5, 1, QString());        // stays empty
    sheet.setText(0, 3, QStringLiteral("00123")); // a gap row before it
    sheet.setColumnWidth(1, 15);
    sheet.setColumnWidth(4, 400);           // cut to the widest column
    // Sheets are added before and after the rename. The names read back show that a new sheet is
    // named by its position, Sheet2 and Sheet3, whatever the first one is called.
    book.addSheet();
    book.renameSheet(0, QStringLiteral("Relatório"));
    book.addSheet();
    book.saveAs(dir.file("book.xlsx"));

    const XlsxBook read = readXlsx(dir.file("book.xlsx"));
    ASSERT_EQ(read.names(), QStringList({"Relatório", "Sheet2", "Sheet3"}));
    const XlsxSheet& s = read.sheets[0];
    struct Expected {
        int row, column;
        const char* type;
        QVariant value;
    };
    // Positions as the reader counts them: the text set at column 0, row 3 is expected at row 4,
    // column 1.
    const Expected expected[] = {
        {1, 1, "s", "LOTE"},
        {1, 2, "s", "Proprietário"},
        {2, 1, "n", 123},
        {2, 2, "n", 12.75},
        {2, 3, "d", "2026-12-15T00:00:00"},
        {2, 4, "d", "2026-12-15T14:30:00"},
        {2, 5, "s", "João & <Cia> \"Ltda\""},
        {4, 1, "s", "00123"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        const XlsxCell* cell = s.at(e.row, e.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, QLatin1String(e.type));
        // Both sides are compared as text, so numbers, dates and strings go through one check.
        EXPECT_EQ(cell->value.toString(), e.value.toString());
    }
    // The format follows the value: a whole number of days is shown as a date alone, one with a
    // fraction with its time.
    EXPECT_EQ(s.at(2, 3)->format, "dd/mm/yyyy");
    EXPECT_EQ(s.at(2, 4)->format, "dd/mm/yyyy hh:mm:ss");
    // The null text set at column 5, row 1 must leave no cell in the file.
    EXPECT_FALSE(s.has(2, 6));
    // Row 3 holds nothing, yet the count is 4: it runs to the last row used, so a gap does not
    // shift the rows after it.
    EXPECT_EQ(s.rows(), 4);
    // A set width is stored with the cell padding added (less than a character).
    ASSERT_TRUE(s.widths.contains("B"));
    // The range runs from 15.35 to 16.05, so a width of 15 stored without its padding fails. The
    // 400 set for column E must come back as 255 plus padding.
    EXPECT_NEAR(s.widths["B"], 15.7, 0.35);
    EXPECT_NEAR(s.widths["E"], 255.7, 0.35);
    EXPECT_FALSE(s.widths.contains("A"));
    EXPECT_TRUE(read.sheets[1].cells.isEmpty());
    EXPECT_TRUE(read.sheets[2].cells.isEmpty());
}

// What the file holds must read back as written: blanks at either end of a
// text, markup characters, line breaks, numbers of every size, and cells in
// two-letter columns and in the last column a sheet has.
TEST(WorkbookTest, TextsNumbersAndFarCellsReadBackAsWritten)
{
    TempDir dir;
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    // In this format _xHHHH_ with four hex digits stands for a character, so a literal _x0041_
    // would read back as A unless the writer escapes it. Near misses such as _x41_ must pass
    // unchanged. The clef lies outside the 16-bit range and takes two QChars, and bell and escape
    // are characters that XML 1.0 cannot hold as they are.
    const QString texts[] = {
        QStringLiteral(" leading"), QStringLiteral("trailing "), QStringLiteral("\ttab"),
        QStringLiteral("two\nlines"), QStringLiteral("a < b && c > d"), QStringLiteral("São João ÁÉ € 𝄞"),
        // The format's escaped characters, written literally: they read back as written.
        QStringLiteral("LIT _x0041_ END"), QStringLiteral("_x005F_"), QStringLiteral("__x00e9__x00E9_"),
        QStringLiteral("_x0041__x0042_"), QStringLiteral("_x41_ _xZZZZ_ _X0041_ _x0041"),
        QStringLiteral("bell \a and escape \x1b"),
    };
    const double numbers[] = {0.3, 1e20, 1e-7, -0.5, 12345.678, 1e15, -5, 3.14159265358979, 2.5e-300};
    int row = 0;
    for (const QString& text : texts)
        sheet.setText(0, row++, text);
    row = 0;
    for (double number : numbers)
        sheet.setNumber(1, row++, number);
    // Z is column 25, so 26 is the first with two letters, AA, and is read back as column 27.
    sheet.setText(26, 0, QStringLiteral("AA"));
    sheet.setText(Worksheet::kMaxColumns - 1, 1, QStringLiteral("XFD"));
    book.saveAs(dir.file("book.xlsx"));

    // value(0) returns a copy that outlives the temporary book. If no sheet was read it gives an
    // empty one, and the checks below fail instead of reaching past the end.
    const XlsxSheet s = readXlsx(dir.file("book.xlsx")).sheets.value(0);
    row = 1;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(s.has(row, 1));
        EXPECT_EQ(s.at(row++, 1)->value.toString(), text);
    }
    row = 1;
    for (double number : numbers) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(s.has(row, 2));
        EXPECT_EQ(s.at(row, 2)->type, "n");
        EXPECT_DOUBLE_EQ(s.at(row++, 2)->value.toDouble(), number);
    }
    ASSERT_TRUE(s.has(1, 27));
    EXPECT_EQ(s.at(1, 27)->value.toString(), "AA");
    ASSERT_TRUE(s.has(2, Worksheet::kMaxColumns));
    EXPECT_EQ(s.at(2, Worksheet::kMaxColumns)->value.toString(), "XFD");
}

// A sheet written in many blocks keeps every row, in order.
TEST(WorkbookTest, ALargeSheetKeepsEveryRow)
{
    TempDir dir;
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    constexpr int kRows = 6000;
    for (int r = 0; r < kRows; ++r) {
        sheet.setNumber(0, r, r);
        // The names repeat every 700 rows, so equal texts lie far apart: row 2999 holds "Fazenda
        // 199", since 2999 - 4 * 700 = 199.
        sheet.setText(1, r, QStringLiteral("Fazenda %1").arg(r % 700));
        sheet.setDateTime(2, r, kDay + r % 3);
    }
    book.saveAs(dir.file("big.xlsx"));

    const XlsxSheet s = readXlsx(dir.file("big.xlsx")).sheets.value(0);
    ASSERT_EQ(s.rows(), kRows);
    // The first two rows, one in the middle and the last stand for the rest; the row count above
    // covers the total.
    for (int r : {0, 1, 2999, kRows - 1}) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(s.has(r + 1, 1) && s.has(r + 1, 2) && s.has(r + 1, 3));
        EXPECT_EQ(s.at(r + 1, 1)->value.toInt(), r);
        EXPECT_EQ(s.at(r + 1, 2)->value.toString(), QStringLiteral("Fazenda %1").arg(r % 700));
        EXPECT_EQ(s.at(r + 1, 3)->format, "dd/mm/yyyy");
    }
}

TEST(WorkbookTest, KeepsCellsInMemoryAndOverwritesThem)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    sheet.setText(2, 5, QStringLiteral("a"));
    // Setting a cell again replaces its kind as well as its value, here from text to number and
    // then back to text.
    sheet.setNumber(2, 5, 7);
    EXPECT_EQ(sheet.kind(2, 5), CellKind::Number);
    EXPECT_EQ(sheet.number(2, 5), 7);
    sheet.setText(2, 5, QStringLiteral("b"));
    EXPECT_EQ(sheet.text(2, 5), "b");
    // Reading a cell that was never set, even beyond the used area, answers Empty and does not
    // throw.
    EXPECT_EQ(sheet.kind(9, 9), CellKind::Empty);
    // Equal texts down a column share their bytes; changing one leaves the other.
    sheet.setText(0, 0, QStringLiteral("Frigorífico"));
    sheet.setText(0, 1, QStringLiteral("Frigorífico"));
    // A longer text with the same beginning must not be taken for the shared one.
    sheet.setText(0, 2, QStringLiteral("Frigorífico S.A."));
    sheet.setText(0, 1, QStringLiteral("Outro"));
    EXPECT_EQ(sheet.text(0, 0), "Frigorífico");
    EXPECT_EQ(sheet.text(0, 1), "Outro");
    EXPECT_EQ(sheet.text(0, 2), "Frigorífico S.A.");
    EXPECT_EQ(sheet.columnWidth(3), Worksheet::kDefaultColumnWidth);
    sheet.clear();
    EXPECT_EQ(sheet.rowCount(), 0);
    EXPECT_EQ(sheet.kind(2, 5), CellKind::Empty);
}

TEST(WorkbookTest, RefusesWhatAWorkbookFileCannotHold)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    EXPECT_THROW(sheet.setNumber(-1, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.setNumber(Worksheet::kMaxColumns, 0, 1), WorkbookError);
    EXPECT_THROW(sheet.setText(0, Worksheet::kMaxRows, QStringLiteral("x")), WorkbookError);
    EXPECT_THROW(sheet.setNumber(0, 0, std::nan("")), WorkbookError);
    // HUGE_VAL is infinity for a double; like NaN, it has no form as a number in the file.
    EXPECT_THROW(sheet.setDateTime(0, 0, HUGE_VAL), WorkbookError);
    EXPECT_THROW(sheet.setText(0, 0, QString(Worksheet::kMaxTextLength + 1, QLatin1Char('x'))), WorkbookError);
    // Cells are named as a spreadsheet shows them.
    const struct {
        int column, row;
        const char* name;
    } cells[] = {{6, 10, "G11"}, {0, 0, "A1"}, {25, 1, "Z2"}, {26, 2, "AA3"}, {Worksheet::kMaxColumns - 1, 99, "XFD100"}};
    // Uses try and catch because the message matters here, not just the exception. Column 6, row
    // 10 must be named G11: the letters count from A at 0, and the row number is one higher than
    // the index.
    for (const auto& cell : cells) {
        try {
            sheet.setText(cell.column, cell.row, QString(Worksheet::kMaxTextLength + 1, QLatin1Char('x')));
            ADD_FAILURE() << cell.name;
        } catch (const WorkbookError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("A célula %1 não aceita um texto de 32768 caracteres (no máximo 32767).")
                                           .arg(QLatin1String(cell.name)));
        }
    }
    // The longest text allowed, one character shorter than those refused above, so the limit
    // itself is included.
    EXPECT_NO_THROW(sheet.setText(0, 0, QString(Worksheet::kMaxTextLength, QLatin1Char('x'))));

    book.addSheet();
    // Empty, with a forbidden character, quoted at the ends, or 32 characters long, one more than
    // a sheet name may have.
    for (const char* bad : {"", "a[1]", "a:b", "x*", "what?", "a/b", "a\\b", "'quoted'",
                            "a name that is longer than 31 ch"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(book.renameSheet(0, QString::fromUtf8(bad)), WorkbookError);
    }
    EXPECT_THROW(book.renameSheet(0, QStringLiteral("SHEET2")), WorkbookError); // taken, in any case
    // The book has two sheets by now, so index 2 is the first one past the end.
    EXPECT_THROW(book.sheet(2), WorkbookError);
    // Exactly 31 characters but 32 bytes in UTF-8 because of the accented letter, so the limit has
    // to count characters.
    EXPECT_NO_THROW(book.renameSheet(0, QStringLiteral("Relatório de 31 caracteres exat")));
}

TEST(WorkbookTest, AFailedSaveLeavesNoFileBehind)
{
    TempDir dir;
    Workbook book;
    book.sheet(0).setText(0, 0, QStringLiteral("x"));
    // The save must fail and not create the missing folder on its way.
    EXPECT_THROW(book.saveAs(dir.file("no-such-folder/book.xlsx")), WorkbookError);
    EXPECT_FALSE(QFile::exists(dir.file("no-such-folder")));

    QDir(dir.path()).mkdir("folder");
    // The target is itself a folder, so the failure comes in a place that can be written, where a
    // temporary file could be left.
    EXPECT_THROW(book.saveAs(dir.file("folder")), WorkbookError);
    // Hidden files are listed too, as a leftover whose name begins with a dot would otherwise go
    // unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A good save replaces the old file and leaves nothing else.
    QFile old(dir.file("book.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
    old.close();
    book.saveAs(dir.file("book.xlsx"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"book.xlsx"}));
    const XlsxBook read = readXlsx(dir.file("book.xlsx"));
    ASSERT_EQ(read.sheets.size(), 1);
    ASSERT_TRUE(read.sheets[0].has(1, 1));
    EXPECT_EQ(read.sheets[0].at(1, 1)->value.toString(), "x");
}

TEST(WorkbookTest, ASavedWorkbookTakesTheUmaskOrTheReplacedFilesModeAndFollowsALink)
{
    Workbook book;
    book.sheet(0).setText(0, 0, QStringLiteral("x"));
    // The helper receives the way to save, a test for a complete file and the file extension.
    expectSavedFileModes([&book](const QString& path) { book.saveAs(path); },
                         [](const QString& path) { // a whole zip: its first entry and its end record
                             QFile file(path);
                             const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                             // The end record of a zip without a comment is 22 bytes long, so it
                             // must start exactly that far from the end; a file cut short fails
                             // here. A file that cannot be opened gives no bytes and fails too.
                             return bytes.startsWith("PK\x03\x04") && bytes.right(22).startsWith("PK\x05\x06");
                         },
                         ".xlsx");
}

} // namespace
