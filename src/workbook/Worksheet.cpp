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

} // namespace

QString Worksheet::cellName(int column, int row)
{
    QString letters;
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
    if (static_cast<size_t>(row) >= rows_.size())
        rows_.resize(static_cast<size_t>(row) + 1);
    std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size())
        cells.resize(static_cast<size_t>(column) + 1);
    return cells[static_cast<size_t>(column)];
}

const Worksheet::Cell* Worksheet::find(int column, int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= rows_.size())
        return nullptr;
    const std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= cells.size())
        return nullptr;
    return &cells[static_cast<size_t>(column)];
}

void Worksheet::setNumber(int column, int row, double value)
{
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
    const QByteArray bytes = text.toUtf8();
    // Columns repeat their texts row after row (a company, a sentence): a
    // text equal to the one above it shares its bytes.
    const Cell* above = find(column, row - 1);
    const bool sameAsAbove = above && above->kind == CellKind::Text
                             && std::strcmp(texts_.data() + above->textOffset, bytes.constData()) == 0;
    const std::uint64_t offset = sameAsAbove ? above->textOffset : texts_.size();
    if (!sameAsAbove) {
        texts_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        texts_.push_back('\0');
    }
    Cell& cell = cellForWrite(column, row);
    cell.textOffset = offset;
    cell.kind = CellKind::Text;
}

void Worksheet::setEmpty(int column, int row)
{
    checkCell(column, row);
    if (const Cell* existing = find(column, row))
        const_cast<Cell*>(existing)->kind = CellKind::Empty;
}

CellKind Worksheet::kind(int column, int row) const
{
    const Cell* cell = find(column, row);
    return cell ? cell->kind : CellKind::Empty;
}

double Worksheet::number(int column, int row) const
{
    const Cell* cell = find(column, row);
    return cell && (cell->kind == CellKind::Number || cell->kind == CellKind::DateTime) ? cell->number : 0.0;
}

const char* Worksheet::utf8(int column, int row) const
{
    const Cell* cell = find(column, row);
    return cell && cell->kind == CellKind::Text ? texts_.data() + cell->textOffset : "";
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
    if (static_cast<size_t>(column) >= widths_.size())
        widths_.resize(static_cast<size_t>(column) + 1, kDefaultColumnWidth);
    widths_[static_cast<size_t>(column)] = width;
}

} // namespace workbook
