/*
 * Paints a one-line strip that shows a summary text under one column of a table. Header, scroll
 * and model signals only schedule a repaint; painting then recomputes the cell position and the
 * text from the grid's current state, so nothing is cached.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace {
constexpr int kPadding = 4;
}

GridFooter::GridFooter(QTableView* grid, int column, SummaryText text, QWidget* parent)
    : QWidget(parent), grid_(grid), column_(column), text_(std::move(text))
{
    setObjectName(QStringLiteral("Footer"));
    auto refresh = [this] { update(); };
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, refresh);
    connect(header, &QHeaderView::sectionMoved, this, refresh);
    connect(header, &QHeaderView::geometriesChanged, this, refresh);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    // The model must be set on the grid before this runs, since only that model's signals are
    // connected.
    if (QAbstractItemModel* model = grid->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
        connect(model, &QAbstractItemModel::layoutChanged, this, refresh);
    }
}

QString GridFooter::summaryText() const
{
    const int rows = grid_ && grid_->model() ? grid_->model()->rowCount() : 0;
    return text_(rows);
}

QRect GridFooter::summaryRect() const
{
    if (!grid_)
        return {};
    const QHeaderView* header = grid_->horizontalHeader();
    // Both points go through the shared window, so the footer need not line up with the grid: a
    // column at window x 130 and a footer at 10 give 120.
    const int left = grid_->viewport()->mapTo(window(), QPoint(header->sectionViewportPosition(column_), 0)).x()
                     - mapTo(window(), QPoint(0, 0)).x();
    return QRect(left, 1, header->sectionSize(column_), height() - 2);
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 2 * kPadding};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);

    const QRect cell = summaryRect();
    // A missing grid or a hidden column (section size 0) ends here, leaving just background and
    // line.
    if (cell.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(cell.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignRight | Qt::AlignVCenter, summaryText());
}
