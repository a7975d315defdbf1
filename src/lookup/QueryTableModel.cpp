/*
 * Presents the rows a query holds to Qt views and keeps those views consistent while the rows are
 * replaced or extended. Both counts fall to zero when the query is gone or closed, and the cell
 * readers take their bounds from them. Replacement runs inside a Reset scope, which also drops the
 * current-row mark. Growth runs through fetchMore(), which compares the old rows with the reloaded
 * ones and announces either an insertion or a full reset. Between the reload and that announcement
 * rowsKnown_ holds the row count at what the views already know.
 */
#include "QueryTableModel.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "datalayer/DateTime.h"
#include "datalayer/Query.h"

namespace {

// A date-time at exactly midnight is shown as a date alone; any other time of day is appended to
// the date.
QString display(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = dt.date().toString(QLatin1String(kShortDateFormat));
        return dt.time().msecsSinceStartOfDay() == 0 ? date : date + dt.toString(QStringLiteral(" HH:mm:ss"));
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The finite test comes first because an infinity or NaN must not reach the integer cast.
        // 3.0 gives "3", while 1e15 itself falls through to the 15-digit form and gives "1e+15".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace

QueryTableModel::QueryTableModel(TQuery* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !query_ || !query_->Active())
        return 0;
    // With 50 rows known and 120 reloaded this answers 50; if only 30 came back it answers 30, so
    // no row beyond the query's end is ever read.
    return rowsKnown_ >= 0 ? std::min(rowsKnown_, query_->RecordCount()) : query_->RecordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !query_ || !query_->Active())
        return 0;
    return query_->FieldCount();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return display(query_->valueAt(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) {
        const TFieldType type = query_->Fields(index.column()).DataType();
        const bool number = type == TFieldType::Integer || type == TFieldType::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? query_->Fields(section).FieldName() : QVariant();
    return section == currentRow_ ? QStringLiteral("\u25B6") : QString();
}

// The mark moves before either signal, so a view repainting the old header already finds it empty.
// Both rows are range-checked, since -1 stands for no row and the old one may no longer exist.
void QueryTableModel::setCurrentRow(int row)
{
    if (row == currentRow_)
        return;
    const int old = currentRow_;
    currentRow_ = row;
    if (old >= 0 && old < rowCount())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}

QueryTableModel::Reset::Reset(QueryTableModel& model) : model_(model)
{
    model_.beginResetModel();
}

// Runs on an exception too, so each begun reset is ended. The mark is cleared first because views
// read the model again on the closing signal.
QueryTableModel::Reset::~Reset()
{
    model_.currentRow_ = -1;
    model_.endResetModel();
}

TQuery* QueryTableModel::query() const
{
    return query_;
}

void QueryTableModel::replaceRows(const std::function<void()>& change)
{
    Reset reset(*this);
    change();
}

void QueryTableModel::setRowWindow(RowWindow window)
{
    window_ = std::move(window);
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    // Both callbacks may be unset, and calling an empty std::function throws, hence the test
    // before the call.
    return !parent.isValid() && query_ && query_->Active() && window_.more && window_.more();
}

// Row by row, column by column: fetchMore() walks the copy with one running index and relies on
// this order.
std::vector<QVariant> QueryTableModel::rowsShown() const
{
    std::vector<QVariant> values;
    const int rows = rowCount();
    const int columns = columnCount();
    values.reserve(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            values.push_back(query_->valueAt(r, c));
    return values;
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent) || !window_.widen)
        return;
    // The larger window is read afresh; its first rows are the ones shown
    // unless the data changed meanwhile, or rows of equal sort keys came in
    // another order: then the views start over with the new rows.
    const int known = rowCount();
    // Must be copied before widen() runs, because the reload replaces the values it is compared
    // with.
    const std::vector<QVariant> shown = rowsShown();
    rowsKnown_ = known;
    struct Forget {
        int& rows;
        ~Forget() { rows = -1; }
    } forget{rowsKnown_};
    window_.widen(); // reports its own errors: the views call this
    const int now = query_ && query_->Active() ? query_->RecordCount() : 0;
    // The cell counts must agree before any cell is compared: 50 known rows of 4 columns need 200
    // saved values, otherwise the index could run past the copy.
    bool samePrefix = now >= known && query_->FieldCount() * known == static_cast<int>(shown.size());
    for (int r = 0, i = 0; samePrefix && r < known; ++r)
        for (int c = 0; samePrefix && c < query_->FieldCount(); ++c, ++i)
            samePrefix = query_->valueAt(r, c) == shown[static_cast<size_t>(i)];
    if (!samePrefix) {
        Reset reset(*this);
        // Released before the Reset scope ends at the return, so the views pick up the new count
        // and not the held one.
        rowsKnown_ = -1;
        return;
    }
    if (now > known) {
        // Qt wants the first and last new row: 50 known and 120 now announces 50 to 119. The count
        // may grow only between the begin and end calls, which is why the hold is released there.
        beginInsertRows(QModelIndex(), known, now - 1);
        rowsKnown_ = -1;
        endInsertRows();
    }
}
