#pragma once
// The rows of an open query of the data layer. The query keeps its whole
// result in memory; this adapter reads it without moving the query's cursor.
#include "ReportDataSource.h"

class TQuery;

namespace reportengine {

class QueryDataSource final : public ReportDataSource {
public:
    // The query must stay alive (and unchanged) while the report prints.
    explicit QueryDataSource(TQuery& query);

    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    TQuery& query_;
};

} // namespace reportengine
