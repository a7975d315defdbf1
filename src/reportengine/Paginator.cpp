#include "Paginator.h"

#include <algorithm>
#include <cmath>

namespace reportengine {

namespace {
constexpr double kTolerance = 1e-6; // mm
}

Paginator::Paginator(const BoundLayout& layout) : layout_(layout) {}

std::vector<PagePlan> Paginator::paginate()
{
    const ReportLayout& layout = layout_.layout();
    rows_ = layout_.data().rowCount();
    bodyBottom_ = layout.page.printableSize().height() - layout_.pageFooter.designHeight();
    computeGroupBreaks();
    detailHeight_.resize(static_cast<size_t>(rows_));
    for (int row = 0; row < rows_; ++row)
        detailHeight_[static_cast<size_t>(row)] = layout_.bandHeight(layout_.detail, row);

    pages_.clear();
    startPage(rows_ > 0 ? 0 : -1);
    const size_t levels = layout_.groups.size();
    for (int row = 0; row < rows_; ++row) {
        for (size_t level = breakLevel_[static_cast<size_t>(row)]; level < levels; ++level)
            placeGroupHeader(level, row);
        place(layout_.detail, row);
        for (size_t level = levels; level-- > 0;)
            if (groupEnds(level, row))
                place(layout_.groups[level].footer, row);
    }
    place(layout_.summary, rows_ - 1);
    finishPage();
    return std::move(pages_);
}

void Paginator::computeGroupBreaks()
{
    const size_t levels = layout_.groups.size();
    breakLevel_.assign(static_cast<size_t>(rows_), levels);
    if (rows_ == 0)
        return;
    breakLevel_[0] = 0;
    const ReportDataSource& data = layout_.data();
    for (int row = 1; row < rows_; ++row)
        for (size_t level = 0; level < levels; ++level) {
            const int field = layout_.groups[level].field;
            if (data.value(row, field) != data.value(row - 1, field)) {
                breakLevel_[static_cast<size_t>(row)] = level;
                break;
            }
        }
}

bool Paginator::groupEnds(size_t level, int row) const
{
    return row + 1 >= rows_ || groupStarts(level, row + 1);
}

double Paginator::keptTogetherHeight(size_t level, int firstRow, double limit) const
{
    // The whole group: its header, and for each of its rows the inner group
    // headers, the detail and the inner group footers; then its footer. Stops
    // counting once the limit is passed, as only "does it fit" matters.
    const size_t levels = layout_.groups.size();
    double total = 0.0;
    for (int row = firstRow; row < rows_ && total <= limit; ++row) {
        if (row > firstRow && groupStarts(level, row))
            break;
        for (size_t inner = level; inner < levels; ++inner)
            if (groupStarts(inner, row))
                total += layout_.bandHeight(layout_.groups[inner].header, row);
        total += detailHeight_[static_cast<size_t>(row)];
        for (size_t inner = levels; inner-- > level;)
            if (groupEnds(inner, row))
                total += layout_.bandHeight(layout_.groups[inner].footer, row);
    }
    return total;
}

void Paginator::placeGroupHeader(size_t level, int row)
{
    const BoundGroup& group = layout_.groups[level];
    const double header = layout_.bandHeight(group.header, row);
    if (!fresh_) {
        bool moveOn = false;
        if (group.group->keepTogether) {
            const double whole = keptTogetherHeight(level, row, emptyPageRoom());
            moveOn = whole > room() + kTolerance && whole <= emptyPageRoom() + kTolerance;
        }
        // A header never stays alone at the foot of a page.
        if (!moveOn && header > 0)
            moveOn = header + detailHeight_[static_cast<size_t>(row)] > room() + kTolerance;
        if (moveOn) {
            finishPage();
            startPage(row);
        }
    }
    place(group.header, row);
}

void Paginator::startPage(int row)
{
    pages_.emplace_back();
    y_ = 0.0;
    fresh_ = true;
    lastRow_ = row;
    if (layout_.pageHeader.present()) {
        const double height = layout_.bandHeight(layout_.pageHeader, row);
        pages_.back().bands.push_back({&layout_.pageHeader, row, 0.0, height, 0.0, height});
        y_ = height;
    }
}

void Paginator::finishPage()
{
    if (layout_.pageFooter.present()) {
        const double height = layout_.pageFooter.designHeight();
        pages_.back().bands.push_back({&layout_.pageFooter, lastRow_, bodyBottom_, height, 0.0, height});
    }
}

void Paginator::place(const BoundBand& band, int row)
{
    if (!band.present())
        return;
    const double height = (&band == &layout_.detail && row >= 0)
        ? detailHeight_[static_cast<size_t>(row)]
        : layout_.bandHeight(band, row);
    if (height <= 0.0)
        return;
    if (height > room() + kTolerance && !fresh_) {
        finishPage();
        startPage(row);
    }
    double offset = 0.0;
    // Taller than a whole page: print it in pieces, cut between text lines.
    while (height - offset > room() + kTolerance && room() > kTolerance) {
        const double piece = splitPoint(band, row, offset, room());
        pages_.back().bands.push_back({&band, row, y_, height, offset, piece});
        offset += piece;
        lastRow_ = row;
        finishPage();
        startPage(row);
    }
    pages_.back().bands.push_back({&band, row, y_, height, offset, height - offset});
    y_ += height - offset;
    fresh_ = false;
    lastRow_ = row;
}

double Paginator::splitPoint(const BoundBand& band, int row, double from, double room) const
{
    // Cut at the last line boundary of the tallest growing memo that fits.
    const BoundItem* tallest = nullptr;
    double tallestBottom = 0.0;
    for (const BoundItem& bound : band.items) {
        const LayoutItem& item = *bound.item;
        if (!item.grow || !item.visible)
            continue;
        const TextMetrics& metrics = layout_.fonts().metrics(bound.font);
        const double bottom = item.rect.top()
            + metrics.lineCount(layout_.itemText(bound, row), item.rect.width()) * metrics.lineSpacing();
        if (!tallest || bottom > tallestBottom) {
            tallest = &bound;
            tallestBottom = bottom;
        }
    }
    if (tallest) {
        const double spacing = layout_.fonts().metrics(tallest->font).lineSpacing();
        const double top = tallest->item->rect.top();
        const double lines = std::floor((from + room - top) / spacing + kTolerance);
        const double cut = top + lines * spacing - from;
        if (cut > kTolerance && cut <= room + kTolerance)
            return cut;
    }
    return room;
}

} // namespace reportengine
