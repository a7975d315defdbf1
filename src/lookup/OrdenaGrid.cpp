#include "OrdenaGrid.h"

#include <QTableView>
#include <optional>
#include <vector>

#include "LookupStatement.h"
#include "LookupSupport.h"
#include "QueryTableModel.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "platform/MessageBox.h"

namespace {

const QString kAscending = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDescending = QStringLiteral(" DESC /* ORDER DESC */");
const QString kLineEnd = QStringLiteral("\r\n");

// `count` characters from the 1-based position `from`; empty for a count
// below one, cut short at the end of the text.
QString copy(const QString& text, qsizetype from, qsizetype count)
{
    if (from < 1)
        from = 1;
    if (count < 1 || from > text.size())
        return {};
    return text.mid(from - 1, count);
}

// 1-based position of the first occurrence, 0 when absent.
qsizetype position(const QString& text, const QString& what)
{
    return text.indexOf(what) + 1;
}

// Rebuilds the query's SQL and reopens it; the parameters get the values
// they had before.
void reopenWith(TQuery& query, QueryTableModel& model, const QStringList& lines, const std::vector<TParam>& params)
{
    QueryTableModel::Reset reset(model);
    query.SetSQL(lines);
    for (const TParam& saved : params)
        if (TParam* param = query.FindParam(saved.Name()))
            *param = saved;
    query.Close();
    query.Open();
}

// The reopened rows with the first one current.
void showRows(QTableView& grid)
{
    grid.resizeColumnsToContents();
    lookup::selectFirstRow(grid);
}

} // namespace

QString sortedStatement(const QString& sqlText, const QString& fieldName)
{
    // ASCII lower-casing keeps every position of the original text.
    const QString lower = LookupStatement::lowerAscii(sqlText);
    const qsizetype p = position(lower, QStringLiteral("where"));
    const qsizetype q = position(lower, QStringLiteral("order by"));
    const qsizetype n = sqlText.size();

    QString head = sqlText;
    QString condition;
    QString orderList;
    if (p > 0 && q == 0) {
        condition = copy(sqlText, p + 6, n - 2 - (p + 6) + 1);
        head = copy(sqlText, 1, p - 1);
    } else if (q > 0 && p == 0) {
        orderList = copy(sqlText, q + 9, n - 2 - (q + 9) + 1);
        head = copy(sqlText, 1, q - 1);
    } else if (p > 0 && q > 0) {
        condition = copy(sqlText, p + 6, q - 1 - (p + 6) + 1);
        orderList = copy(sqlText, q + 9, n - 2 - (q + 9) + 1);
        head = copy(sqlText, 1, p - 1);
    }

    QString statement = head;
    condition = LookupStatement::trimControl(condition);
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;

    const QString quoted = LookupStatement::quoteIdentifier(fieldName);
    const bool ascendingNow = sqlText.contains(QStringLiteral(" order by ") + quoted + kAscending);
    // A statement whose own order list is exactly this column is left
    // without an ORDER BY.
    if (orderList != quoted)
        statement += QStringLiteral(" order by ") + quoted + (ascendingNow ? kDescending : kAscending);
    return statement;
}

void OrdenaGrid(QTableView* grid, int column)
{
    std::optional<lookup::WaitCursor> wait(std::in_place);
    auto* model = grid ? qobject_cast<QueryTableModel*>(grid->model()) : nullptr;
    TQuery* query = model ? model->query() : nullptr;
    if (!query || column < 0 || column >= query->FieldCount())
        return;

    const QStringList oldLines = query->SQL();
    std::vector<TParam> params;
    for (int i = 0; i < query->ParamCount(); ++i)
        params.push_back(query->Params(i));

    const QString text = oldLines.join(kLineEnd) + kLineEnd;
    try {
        reopenWith(*query, *model, {sortedStatement(text, query->Fields(column).FieldName())}, params);
    } catch (const Exception&) {
        wait.reset();
        platform::messageBox(QStringLiteral("Erro no filtro!"), QStringLiteral("Erro"), platform::MessageIcon::Error,
                             platform::MessageButtons::Ok, grid->window());
        wait.emplace();
        reopenWith(*query, *model, oldLines, params);
        showRows(*grid);
        throw EAbort();
    }
    showRows(*grid);
}
