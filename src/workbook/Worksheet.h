#pragma once
// One worksheet of a workbook: typed cells addressed by column and row (both
// from 0), column widths in characters, and a name. Cells are kept compactly
// (a tag and eight bytes each, texts in one buffer per sheet) so that a sheet
// of a few million cells stays small until the workbook is saved.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace workbook {

enum class CellKind : std::uint8_t {
    Empty,
    Number,   // a floating-point or whole number
    DateTime, // days since 1899-12-30 with the time as the fraction, shown as a date
    Text,
};

class Worksheet {
public:
    // The largest sheet a workbook file holds.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // A column's width before anyone sets it, in characters.
    static constexpr double kDefaultColumnWidth = 8.43;
    // The widest column; a wider width is cut to it.
    static constexpr double kMaxColumnWidth = 255;
    // The longest text a cell holds.
    static constexpr int kMaxTextLength = 32767;

    explicit Worksheet(const QString& name) : name_(name) {}

    const QString& name() const { return name_; }

    // A cell's name as a spreadsheet shows it: "A1" for column 0, row 0.
    static QString cellName(int column, int row);

    // Empties every cell and gives every column its default width.
    void clear();

    // Each raises WorkbookError for a cell outside the sheet; setNumber and
    // setDateTime for a value that is not finite, setText for a text longer
    // than kMaxTextLength. An empty text leaves the cell empty.
    void setNumber(int column, int row, double value);
    void setDateTime(int column, int row, double days);
    void setText(int column, int row, const QString& text);
    void setEmpty(int column, int row);

    // Inline: the workbook's writer reads every cell through them.
    CellKind kind(int column, int row) const
    {
        const Cell* cell = find(column, row);
        return cell ? cell->kind : CellKind::Empty;
    }
    // Number and DateTime cells; 0 otherwise.
    double number(int column, int row) const
    {
        const Cell* cell = find(column, row);
        return cell && (cell->kind == CellKind::Number || cell->kind == CellKind::DateTime) ? cell->number : 0.0;
    }
    QString text(int column, int row) const; // Text cells; empty otherwise

    double columnWidth(int column) const;
    void setColumnWidth(int column, double width);

    // Rows up to the last one written (some may be empty).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Columns of that row up to its last cell written.
    int columnCount(int row) const;
    // Widths of the columns up to the last one set, by column.
    const std::vector<double>& columnWidths() const { return widths_; }

    // The text of a Text cell as the UTF-8 bytes kept (ended by a zero byte).
    const char* utf8(int column, int row) const
    {
        const Cell* cell = find(column, row);
        return cell && cell->kind == CellKind::Text ? texts_.data() + cell->textOffset : "";
    }

private:
    friend class Workbook;
    void setName(const QString& name) { name_ = name; }

    struct Cell {
        union {
            double number;
            std::uint64_t textOffset; // into texts_
        };
        CellKind kind;
        Cell() : number(0), kind(CellKind::Empty) {}
    };

    Cell& cellForWrite(int column, int row);
    const Cell* find(int column, int row) const
    {
        if (row < 0 || static_cast<size_t>(row) >= rows_.size())
            return nullptr;
        const std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
        if (column < 0 || static_cast<size_t>(column) >= cells.size())
            return nullptr;
        return &cells[static_cast<size_t>(column)];
    }

    QString name_;
    std::vector<std::vector<Cell>> rows_;
    std::string texts_; // every text followed by a zero byte
    std::vector<double> widths_;
};

} // namespace workbook
