/*
 * Turns rows into pages in one forward pass. For each row, paginate() places the headers of the
 * groups that start, the detail band and the footers of the groups that end, outermost header
 * first and innermost footer first. place() moves y_ down the current page and, when a band does
 * not fit, closes it with finishPage() and opens another with startPage(). Group breaks and detail
 * heights are remembered by row, so looking ahead does not work them out twice.
 */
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
    std::vector<PagePlan> pages;
    paginate([&pages](PagePlan&& page, int) { pages.push_back(std::move(page)); });
    return pages;
}

void Paginator::paginate(const PageDone& pageDone)
{
    const ReportLayout& layout = layout_.layout();
    pageDone_ = &pageDone;
    // The page footer has its design height reserved and does not grow, so the room for the body
    // is known before any row is placed.
    bodyBottom_ = layout.page.printableSize().height() - layout_.pageFooter.designHeight();
    breakLevel_.clear();
    detailHeight_.clear();
    page_ = {};
    placing_ = 0;

    startPage(hasRow(0) ? 0 : -1);
    const size_t levels = layout_.groups.size();
    int row = 0;
    for (; hasRow(row); ++row) {
        placing_ = row;
        for (size_t level = breakLevel(row); level < levels; ++level)
            placeGroupHeader(level, row);
        place(layout_.detail, row);
        for (size_t level = levels; level-- > 0;)
            if (groupEnds(level, row))
                place(layout_.groups[level].footer, row);
    }
    // row now equals the number of rows. Without rows the summary gets -1, meaning no row, while
    // placing_ stays at 0.
    placing_ = std::max(row - 1, 0);
    place(layout_.summary, row - 1);
    finishPage();
    pageDone_ = nullptr;
}

// Gives the outermost group whose field differs from the row before; that group and those inside
// it start here. With two groups, a change in the second alone gives 1, no change gives 2, and row
// 0 gives 0.
size_t Paginator::breakLevel(int row)
{
    // Worked out row after row, each row against the one before it.
    const size_t levels = layout_.groups.size();
    const ReportDataSource& data = layout_.data();
    while (breakLevel_.size() <= static_cast<size_t>(row)) {
        const int next = static_cast<int>(breakLevel_.size());
        size_t level = next == 0 ? 0 : levels;
        for (size_t g = 0; next > 0 && g < levels; ++g) {
            const int field = layout_.groups[g].field;
            if (data.value(next, field) != data.value(next - 1, field)) {
                level = g;
                break;
            }
        }
        breakLevel_.push_back(level);
    }
    return breakLevel_[static_cast<size_t>(row)];
}

double Paginator::detailHeight(int row)
{
    while (detailHeight_.size() <= static_cast<size_t>(row))
        detailHeight_.push_back(layout_.bandHeight(layout_.detail, static_cast<int>(detailHeight_.size())));
    return detailHeight_[static_cast<size_t>(row)];
}

// A group ends with the last row, or where the next row starts it or a group around it. This reads
// one row ahead.
bool Paginator::groupEnds(size_t level, int row)
{
    return !hasRow(row + 1) || groupStarts(level, row + 1);
}

double Paginator::keptTogetherHeight(size_t level, int firstRow, double limit)
{
    // The whole group: its header, and for each of its rows the inner group
    // headers, the detail and the inner group footers; then its footer. Stops
    // counting once the limit is passed, as only "does it fit" matters.
    const size_t levels = layout_.groups.size();
    double total = 0.0;
    for (int row = firstRow; hasRow(row) && total <= limit; ++row) {
        if (row > firstRow && groupStarts(level, row))
            break;
        for (size_t inner = level; inner < levels; ++inner)
            if (groupStarts(inner, row))
                total += layout_.bandHeight(layout_.groups[inner].header, row);
        total += detailHeight(row);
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
    // On a fresh page moving on would gain no room and leave an empty page behind.
    if (!fresh_) {
        bool moveOn = false;
        if (group.group->keepTogether) {
            const double whole = keptTogetherHeight(level, row, emptyPageRoom());
            // A group too tall even for an empty page is not moved for its own sake. If 80 mm are
            // left of 250, a group of 120 moves and one of 300 starts here.
            moveOn = whole > room() + kTolerance && whole <= emptyPageRoom() + kTolerance;
        }
        // A header never stays alone at the foot of a page.
        if (!moveOn && header > 0)
            moveOn = header + detailHeight(row) > room() + kTolerance;
        if (moveOn) {
            finishPage();
            startPage(row);
        }
    }
    place(group.header, row);
}

void Paginator::startPage(int row)
{
    page_ = {};
    y_ = 0.0;
    fresh_ = true;
    lastRow_ = row;
    if (layout_.pageHeader.present()) {
        const double height = layout_.bandHeight(layout_.pageHeader, row);
        page_.bands.push_back({&layout_.pageHeader, row, 0.0, height, 0.0, height});
        y_ = height;
    }
}

// The footer reads the last row placed on the page. The page may print rows before placing_, so
// the receiver must take their values before letting those rows go.
void Paginator::finishPage()
{
    if (layout_.pageFooter.present()) {
        const double height = layout_.pageFooter.designHeight();
        page_.bands.push_back({&layout_.pageFooter, lastRow_, bodyBottom_, height, 0.0, height});
    }
    (*pageDone_)(std::move(page_), placing_);
    page_ = {};
}

void Paginator::place(const BoundBand& band, int row)
{
    if (!band.present())
        return;
    const double height = (&band == &layout_.detail && row >= 0)
        ? detailHeight(row)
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
        page_.bands.push_back({&band, row, y_, height, offset, piece});
        offset += piece;
        lastRow_ = row;
        finishPage();
        startPage(row);
    }
    page_.bands.push_back({&band, row, y_, height, offset, height - offset});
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
        // With top 5, spacing 4, from 0 and room 50, 11 lines fit and the cut is at 49. The
        // tolerance keeps a count of 10.9999999 from dropping to 10.
        const double lines = std::floor((from + room - top) / spacing + kTolerance);
        const double cut = top + lines * spacing - from;
        if (cut > kTolerance && cut <= room + kTolerance)
            return cut;
    }
    // Without a growing memo, or when no line boundary falls in the room, the piece fills the
    // page.
    return room;
}

} // namespace reportengine
