/*
 * Serves rows in one of two ways, fixed at construction: a query that isn't one-way is asked by
 * row number, while a one-way query is drained record by record into a queue. There hasRow pulls
 * rows in, value reads them and releaseRowsBefore drops them from the front.
 */
#include "QueryDataSource.h"

#include <QCoreApplication>

#include "Query.h"
#include "ReportError.h"

namespace reportengine {

QueryDataSource::QueryDataSource(TQuery& query) : query_(query), oneWay_(query.Active() && query.UniDirectional()) {}

bool QueryDataSource::readOne() const
{
    if (query_.Eof() || query_.IsEmpty())
        return false;
    std::vector<QVariant> row(static_cast<size_t>(query_.FieldCount()));
    for (int c = 0; c < query_.FieldCount(); ++c)
        row[static_cast<size_t>(c)] = query_.Fields(c).Value();
    held_.push_back(std::move(row));
    query_.Next();
    return true;
}

int QueryDataSource::rowCount() const
{
    if (!oneWay_)
        return query_.Active() ? query_.RecordCount() : 0;
    while (readOne()) {
    }
    // Counts released rows too: 40 let go and 10 held make 50.
    return first_ + static_cast<int>(held_.size());
}

bool QueryDataSource::hasRow(int row) const
{
    if (!oneWay_)
        return ReportDataSource::hasRow(row);
    if (row < first_)
        return false;
    while (row >= first_ + static_cast<int>(held_.size()))
        if (!readOne())
            return false;
    return true;
}

void QueryDataSource::releaseRowsBefore(int row) const
{
    // Stops at an empty queue, so first_ never passes the rows actually read.
    while (oneWay_ && first_ < row && !held_.empty()) {
        held_.pop_front();
        ++first_;
    }
}

int QueryDataSource::fieldIndex(const QString& name) const
{
    TField* field = query_.FindField(name);
    return field ? field->Index() : -1;
}

QVariant QueryDataSource::value(int row, int field) const
{
    if (!oneWay_)
        return query_.valueAt(row, field);
    if (!hasRow(row))
        throw EReportError(QCoreApplication::translate("ReportEngine", "A linha %1 dos dados já foi liberada.").arg(row + 1));
    // With first_ at 40, row 42 is the queue's element 2.
    return held_[static_cast<size_t>(row - first_)][static_cast<size_t>(field)];
}

} // namespace reportengine
