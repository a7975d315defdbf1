#pragma once
// The Enter rule of the module's forms, seen by the form before its control:
//   - in a data grid (QTableView) Enter selects the next column, wrapping from
//     the last to the first, and the grid still receives the key;
//   - in a memo (QPlainTextEdit, QTextEdit) Enter stays a line break;
//   - anywhere else the key is cleared and the form moves the focus to the
//     next control with a tab stop (wrapping as the tab order does).
#include <QChar>

class QWidget;
class QTableView;

namespace EnterKeyRule {

enum class Outcome { NotEnter, MoveToNextControl, NextGridColumn, Memo };

// Applies the rule for `key` typed in `activeControl` (may be null); clears the
// key when the focus must move on. The caller moves the focus.
Outcome apply(QWidget* activeControl, QChar& key);

// The grid part: the column right of the current one among the visible
// columns, or the first one after the last. Keeps the current row.
void selectNextColumn(QTableView& grid);

} // namespace EnterKeyRule
