#pragma once
// The footer strip under a data grid: one summary cell under a chosen column
// that follows the column's position and width as the user resizes or
// scrolls, and is recomputed whenever the grid's rows change.
#include <QPointer>
#include <QWidget>
#include <functional>

class QTableView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    // The summary's text for the number of rows the grid shows.
    using SummaryText = std::function<QString(int rowCount)>;

    GridFooter(QTableView* grid, int column, SummaryText text, QWidget* parent = nullptr);

    // The text currently shown under the column.
    QString summaryText() const;
    // The cell under the column, in the footer's coordinates.
    QRect summaryRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QTableView> grid_;
    int column_;
    SummaryText text_;
};
