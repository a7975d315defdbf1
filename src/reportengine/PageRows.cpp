/*
 * Copies the values one page prints, so that they can be read without the source. The constructor
 * finds the span of rows the bands use, then stores the fields of their visible items, and value()
 * answers from that copy.
 */
#include "PageRows.h"

#include <algorithm>
#include <climits>

#include "BoundLayout.h"

namespace reportengine {

PageRows::PageRows(const PagePlan& page, const ReportDataSource& rows)
{
    int first = INT_MAX;
    int last = -1;
    for (const BandPlacement& placement : page.bands) {
        if (placement.row < 0)
            continue;
        first = std::min(first, placement.row);
        last = std::max(last, placement.row);
    }
    if (last < 0)
        return;
    first_ = first;
    // Covers gaps too: rows 7 and 9 give three entries, the middle one empty.
    rows_.resize(static_cast<size_t>(last - first + 1));
    for (const BandPlacement& placement : page.bands) {
        if (placement.row < 0)
            continue;
        std::vector<QVariant>& values = rows_[static_cast<size_t>(placement.row - first)];
        for (const BoundItem& item : placement.band->items) {
            if (item.field < 0 || !item.item->visible)
                continue;
            // Grown to the highest field met: fields 1 and 4 give five entries, the others null.
            if (values.size() <= static_cast<size_t>(item.field))
                values.resize(static_cast<size_t>(item.field) + 1);
            values[static_cast<size_t>(item.field)] = rows.value(placement.row, item.field);
        }
    }
}

QVariant PageRows::value(int row, int field) const
{
    if (!hasRow(row) || field < 0)
        return {};
    const std::vector<QVariant>& values = rows_[static_cast<size_t>(row - first_)];
    return static_cast<size_t>(field) < values.size() ? values[static_cast<size_t>(field)] : QVariant();
}

} // namespace reportengine
