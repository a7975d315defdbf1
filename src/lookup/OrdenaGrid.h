#pragma once
// Sorting a lookup grid by a click on a column title, by rewriting the whole
// statement of the grid's query: the statement is cut at its first "where"
// and its first "order by" (letters in any case), the condition is kept and
// the order list is replaced by the clicked column. Clicking the same column
// again flips between ascending and descending; the direction is recognised
// by the comment that follows it in the statement.
#include <QString>

class QTableView;

// The statement text sorted by `fieldName`: `sqlText` is the query's lines,
// each ended by a carriage return and line feed.
QString sortedStatement(const QString& sqlText, const QString& fieldName);

// Sorts the rows of `grid` by its column `column`: rewrites the statement of
// the query behind the grid (parameters keep their values) and reopens it.
// When the sorted statement fails, the error box "Erro no filtro!" is shown,
// the statement is put back and reopened, and the handler ends silently.
// Does nothing for a grid that does not show a query.
void OrdenaGrid(QTableView* grid, int column);
