#pragma once
// The rows of an open query of the data layer. A query that keeps its whole
// result in memory is read where it stands, without moving its cursor. A
// query that reads one way is read ahead as the report asks for rows, and
// keeps only the rows not yet let go (a page's worth while writing pages).
#include <deque>
#include <vector>

#include "ReportDataSource.h"

class TQuery;

namespace reportengine {

class QueryDataSource final : public ReportDataSource {
public:
    // The query must stay alive (and unchanged) while the report prints; one
    // that reads one way must stand on its first row.
    explicit QueryDataSource(TQuery& query);

    int rowCount() const override;
    bool hasRow(int row) const override;
    void releaseRowsBefore(int row) const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    bool readOne() const;

    TQuery& query_;
    const bool oneWay_;
    // One way: the rows from first_ on that were read and not let go.
    mutable std::deque<std::vector<QVariant>> held_;
    mutable int first_ = 0;
};

} // namespace reportengine
