/*
 * Stores cells in rows that grow on demand, with texts as UTF-8 in one shared buffer addressed by
 * offset. The setters validate first and then go through cellForWrite(), which widens the grid;
 * readers go through find(), which yields null outside it. A cell's kind decides which union
 * member is meaningful, so the setters always write the two together.
 */
#include "Worksheet.h"
#include "WorkbookError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace workbook {

namespace {

void checkCell(int column, int row)
{
    if (column < 0 || column >= Worksheet::kMaxColumns || row < 0 || row >= Worksheet::kMaxRows)
        throw WorkbookError(QStringLiteral("A célula (coluna %1, linha %2) está fora da planilha.").arg(column).arg(row));
}

void checkFinite(double value, int column, int row)
{
    if (!std::isfinite(value))
        throw WorkbookError(QStringLiteral("A célula %1 não aceita o valor %2.")
                                .arg(Worksheet::cellName(column, row))
                                .arg(value));
}

// Appends the text as UTF-8: ASCII, what most cells hold, copied as it is,
// the rest encoded by Qt.
void appendUtf8(std::string& out, const QString& text)
{
    const QChar* from = text.constData();
    const QChar* const end = from + text.size();
    char ascii[128];
    while (from != end) {
        std::size_t count = 0;
        while (from != end && count < sizeof ascii && from->unicode() < 0x80)
            ascii[count++] = static_cast<char>((from++)->unicode());
        out.append(ascii, count);
        // The first character beyond ASCII sends the whole remainder to Qt in one piece, so a
        // surrogate pair is not split: for "aéb", 'a' is copied and "éb" converted.
        if (from != end && from->unicode() >= 0x80) {
            const QByteArray rest = QStringView(from, end).toUtf8();
            out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
            return;
        }
    }
}

} // namespace

QString Worksheet::cellName(int column, int row)
{
    QString letters;
    // Base 26 without a zero digit, hence the n - 1. Column 27 gives n = 28: 27 % 26 = 1 is 'B',
    // then n = 27 / 26 = 1 gives 'A' in front, "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

void Worksheet::clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    widths_.clear();
}

Worksheet::Cell& Worksheet::cellForWrite(int column, int row)
{
    checkCell(column, row);
    // Growing rows_ or a row can move cells, so pointers from find() and references returned
    // earlier do not outlive this call.
    if (static_cast<size_t>(row) >= rows_.size())
        rows_.resize(static_cast<size_t>(row) + 1);
    std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) {
        // Rows are mostly as wide as the one above: a new row takes that
        // width at once instead of growing cell by cell.
        if (cells.empty() && row > 0)
            cells.reserve(std::max(rows_[static_cast<size_t>(row) - 1].size(), static_cast<size_t>(column) + 1));
        cells.resize(static_cast<size_t>(column) + 1);
    }
    return cells[static_cast<size_t>(column)];
}

void Worksheet::setNumber(int column, int row, double value)
{
    // Checked before the cell is made, so a rejected value does not enlarge the sheet.
    checkFinite(value, column, row);
    Cell& cell = cellForWrite(column, row);
    cell.number = value;
    cell.kind = CellKind::Number;
}

void Worksheet::setDateTime(int column, int row, double days)
{
    checkFinite(days, column, row);
    Cell& cell = cellForWrite(column, row);
    cell.number = days;
    cell.kind = CellKind::DateTime;
}

void Worksheet::setText(int column, int row, const QString& text)
{
    if (text.isEmpty()) {
        setEmpty(column, row);
        return;
    }
    if (text.size() > kMaxTextLength)
        throw WorkbookError(QStringLiteral("A célula %1 não aceita um texto de %2 caracteres (no máximo %3).")
                                .arg(cellName(column, row))
                                .arg(text.size())
                                .arg(kMaxTextLength));
    // Must precede the append: a cell outside the sheet would otherwise leave unreferenced bytes
    // in texts_.
    checkCell(column, row);
    // The text is encoded at the end of the buffer first, so that it can be compared in its stored
    // form. Replacing a cell's text later does not reclaim the old bytes, which other cells may
    // share; clear() drops them.
    const std::uint64_t end = texts_.size();
    appendUtf8(texts_, text);
    texts_.push_back('\0');
    // Columns repeat their texts row after row (a company, a sentence): a
    // text equal to the one above it shares its bytes.
    const Cell* above = find(column, row - 1);
    const bool sameAsAbove = above && above->kind == CellKind::Text
                             && std::strcmp(texts_.data() + above->textOffset, texts_.data() + end) == 0;
    std::uint64_t offset = end;
    // Takes the duplicate off again. With "abc" and its zero byte at offset 0, a second "abc"
    // lands at 4, matches, and the buffer shrinks back to 4 bytes while the cell gets offset 0.
    if (sameAsAbove) {
        texts_.resize(end);
        // Copied out before cellForWrite(), which may reallocate and leave `above` dangling.
        offset = above->textOffset;
    }
    Cell& cell = cellForWrite(column, row);
    cell.textOffset = offset;
    cell.kind = CellKind::Text;
}

void Worksheet::setEmpty(int column, int row)
{
    checkCell(column, row);
    // A cell never stored already reads as empty, so the grid is not grown for it. The old number
    // or offset stays behind, unread because readers test the kind.
    if (const Cell* existing = find(column, row))
        const_cast<Cell*>(existing)->kind = CellKind::Empty;
}

QString Worksheet::text(int column, int row) const
{
    return QString::fromUtf8(utf8(column, row));
}

int Worksheet::columnCount(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < rows_.size()
               ? static_cast<int>(rows_[static_cast<size_t>(row)].size())
               : 0;
}

double Worksheet::columnWidth(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < widths_.size() ? widths_[static_cast<size_t>(column)]
                                                                         : kDefaultColumnWidth;
}

void Worksheet::setColumnWidth(int column, double width)
{
    checkCell(column, 0);
    if (!std::isfinite(width) || width < 0)
        throw WorkbookError(QStringLiteral("A largura %1 da coluna %2 não é válida.").arg(width).arg(column));
    width = std::min(width, kMaxColumnWidth);
    // Columns skipped over get the default width: setting column 3 first also creates entries 0 to
    // 2 at 8.43.
    if (static_cast<size_t>(column) >= widths_.size())
        widths_.resize(static_cast<size_t>(column) + 1, kDefaultColumnWidth);
    widths_[static_cast<size_t>(column)] = width;
}

} // namespace workbook
