#pragma once
// The rows of an open query held in memory: the values of each row side by
// side, in blocks of a fixed number of rows, so that a large result grows
// without moving or copying what it already holds.
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

class ResultRows {
public:
    // Empties the store and sets the number of values per row.
    void reset(int columns)
    {
        blocks_.clear();
        columns_ = columns;
        rows_ = 0;
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    // A new last row of Null values, to be filled in.
    QVariant* appendRow()
    {
        const int slot = rows_ % kRowsPerBlock;
        if (slot == 0)
            blocks_.push_back(std::make_unique<QVariant[]>(static_cast<size_t>(kRowsPerBlock) * columns_));
        ++rows_;
        return blocks_.back().get() + static_cast<size_t>(slot) * columns_;
    }

    // Raises std::out_of_range outside the rows and columns held.
    const QVariant& at(int row, int column) const { return cell(row, column); }
    QVariant& at(int row, int column) { return const_cast<QVariant&>(cell(row, column)); }

private:
    static constexpr int kRowsPerBlock = 64;

    const QVariant& cell(int row, int column) const
    {
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
            throw std::out_of_range("ResultRows: no such row or column");
        return blocks_[static_cast<size_t>(row / kRowsPerBlock)]
                      [static_cast<size_t>(row % kRowsPerBlock) * columns_ + column];
    }

    std::vector<std::unique_ptr<QVariant[]>> blocks_;
    int columns_ = 0;
    int rows_ = 0;
};
