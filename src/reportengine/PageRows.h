#pragma once
// The values one laid-out page prints, copied from the report's rows when
// the page is handed to another thread to be drawn: the rows themselves are
// read on and let go meanwhile, and a query's rows are read on the thread
// that opened it only.
#include <QVariant>
#include <vector>

#include "PagePlan.h"
#include "ReportDataSource.h"

namespace reportengine {

class PageRows final : public ReportDataSource {
public:
    PageRows() = default;
    // For every band the page places on a row, the fields its items print.
    PageRows(const PagePlan& page, const ReportDataSource& rows);

    int rowCount() const override { return first_ + static_cast<int>(rows_.size()); }
    bool hasRow(int row) const override { return row >= first_ && row < rowCount(); }
    // Fields are bound before pages are drawn: names are not asked for.
    int fieldIndex(const QString&) const override { return -1; }
    // Null for a field the page does not print.
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    int first_ = 0;
    std::vector<std::vector<QVariant>> rows_; // by row from first_, by field
};

} // namespace reportengine
