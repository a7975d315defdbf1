#pragma once
// Lays the bands of a bound layout out on pages: page header and footer on
// every page, group headers and footers at every change of a group's field,
// one detail band per row, the summary after the last row. Bands never split
// unless one alone is taller than a page; a group kept together moves to a
// new page when it would fit there but not in the rest of the current one.
#include <vector>

#include "BoundLayout.h"
#include "PagePlan.h"

namespace reportengine {

class Paginator {
public:
    explicit Paginator(const BoundLayout& layout);
    std::vector<PagePlan> paginate();

private:
    void computeGroupBreaks();
    bool groupStarts(size_t level, int row) const { return breakLevel_[static_cast<size_t>(row)] <= level; }
    bool groupEnds(size_t level, int row) const;
    double keptTogetherHeight(size_t level, int firstRow, double limit) const;

    void startPage(int row);
    void finishPage();
    void place(const BoundBand& band, int row);
    void placeGroupHeader(size_t level, int row);
    double splitPoint(const BoundBand& band, int row, double from, double room) const;
    double room() const { return bodyBottom_ - y_; }
    double emptyPageRoom() const { return bodyBottom_ - layout_.bandHeight(layout_.pageHeader, -1); }

    const BoundLayout& layout_;
    int rows_ = 0;
    std::vector<size_t> breakLevel_;   // per row: the outermost group level that starts there
    std::vector<double> detailHeight_; // per row

    std::vector<PagePlan> pages_;
    double bodyBottom_ = 0.0;
    double y_ = 0.0;
    bool fresh_ = true;
    int lastRow_ = -1;
};

} // namespace reportengine
