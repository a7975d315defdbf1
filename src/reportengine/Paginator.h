#pragma once
// Lays the bands of a bound layout out on pages: page header and footer on
// every page, group headers and footers at every change of a group's field,
// one detail band per row, the summary after the last row. Bands never split
// unless one alone is taller than a page; a group kept together moves to a
// new page when it would fit there but not in the rest of the current one.
// Rows are asked for in order, looking ahead no further than a page's worth
// (a group kept together), so that a source that reads one way can be laid
// out as it is read.
#include <functional>
#include <vector>

#include "BoundLayout.h"
#include "PagePlan.h"

namespace reportengine {

class Paginator {
public:
    // Told each page as soon as it is laid out, and the first row later
    // pages may still read (the rows before it are done with).
    using PageDone = std::function<void(PagePlan&& page, int firstRowInUse)>;

    explicit Paginator(const BoundLayout& layout);
    std::vector<PagePlan> paginate();
    void paginate(const PageDone& pageDone);

private:
    bool hasRow(int row) const { return layout_.data().hasRow(row); }
    size_t breakLevel(int row);
    double detailHeight(int row);
    bool groupStarts(size_t level, int row) { return breakLevel(row) <= level; }
    bool groupEnds(size_t level, int row);
    double keptTogetherHeight(size_t level, int firstRow, double limit);

    void startPage(int row);
    void finishPage();
    void place(const BoundBand& band, int row);
    void placeGroupHeader(size_t level, int row);
    double splitPoint(const BoundBand& band, int row, double from, double room) const;
    double room() const { return bodyBottom_ - y_; }
    double emptyPageRoom() const { return bodyBottom_ - layout_.bandHeight(layout_.pageHeader, -1); }

    const BoundLayout& layout_;
    // Per row, filled in as the rows are first met: the outermost group
    // level that starts there, and the detail band's height.
    std::vector<size_t> breakLevel_;
    std::vector<double> detailHeight_;

    const PageDone* pageDone_ = nullptr;
    PagePlan page_;
    int placing_ = 0; // the row being laid out
    double bodyBottom_ = 0.0;
    double y_ = 0.0;
    bool fresh_ = true;
    int lastRow_ = -1;
};

} // namespace reportengine
