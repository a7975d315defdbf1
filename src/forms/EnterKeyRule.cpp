/*
 * Decides what Enter does from the control that has the focus: apply checks the key, then looks
 * for a surrounding grid, then for a text editor, and only when both fail does it clear the key.
 */
#include "EnterKeyRule.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace EnterKeyRule {

namespace {

// The grid that owns the control: the grid itself, or the grid whose cell
// editor has the focus.
QTableView* gridOf(QWidget* control)
{
    // A cell editor sits inside the grid's viewport, so the walk climbs the parents. The window
    // itself is still tested, but nothing above it.
    for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* grid = qobject_cast<QTableView*>(w))
            return grid;
    return nullptr;
}

} // namespace

void selectNextColumn(QTableView& grid)
{
    QAbstractItemModel* model = grid.model();
    if (!model || model->columnCount() == 0 || model->rowCount() == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int columns = model->columnCount();
    int next = current.isValid() ? current.column() + 1 : 0;
    while (next < columns && grid.isColumnHidden(next))
        ++next;
    // Wraps within the same row. With four columns, column 0 hidden and column 3 current, next
    // reaches 4, restarts at 0 and stops at 1.
    if (next >= columns) {
        next = 0;
        while (next < columns && grid.isColumnHidden(next))
            ++next;
        if (next >= columns)
            return;
    }
    grid.setCurrentIndex(model->index(row, next));
}

Outcome apply(QWidget* activeControl, QChar& key)
{
    if (key != QChar(13))
        return Outcome::NotEnter;
    if (QTableView* grid = gridOf(activeControl)) {
        selectNextColumn(*grid);
        return Outcome::NextGridColumn;
    }
    if (qobject_cast<QPlainTextEdit*>(activeControl) || qobject_cast<QTextEdit*>(activeControl))
        return Outcome::Memo;
    key = QChar();
    return Outcome::MoveToNextControl;
}

} // namespace EnterKeyRule
