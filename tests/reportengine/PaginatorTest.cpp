/*
 * Breaks small reports into pages and checks which band lands on which page, for which row and at
 * what height. paginate() runs the whole chain: the layout and the rows are joined with font
 * metrics in a BoundLayout, Paginator turns that into page plans, and the plans are flattened into
 * one list in print order. Bands are recognised by their address inside the bound layout. A
 * further run replaces that layout, so a list must be examined before paginate() is called again.
 */
#include <gtest/gtest.h>

#include "BoundLayout.h"
#include "LayoutReader.h"
#include "Paginator.h"

using namespace reportengine;

namespace {

// A4 with 10 mm margins: 277 mm of paper height, 247 mm between a 20 mm page
// header and a 10 mm page footer. Details are 10 mm, group headers 5 mm.
ReportLayout groupedLayout(bool keepTogether, const char* summary = R"({"height": 5})")
{
    return parseLayout(QByteArray(R"({"name": "t",
        "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "pageHeader": {"height": 20, "items": [{"type": "field", "field": "G", "x": 0, "y": 0, "w": 50, "h": 5}]},
        "groups": [{"field": "G", "keepTogether": )") + (keepTogether ? "true" : "false") + R"(,
                    "header": {"height": 5}, "footer": {"height": 0}}],
        "detail": {"height": 10, "items": [{"type": "field", "field": "N", "x": 0, "y": 0, "w": 50, "h": 5}]},
        "summary": )" + summary + R"(,
        "pageFooter": {"height": 10}})", QStringLiteral("t"));
}

// Rows named by group: "A", 20 gives twenty rows of group A.
TableDataSource groupedRows(std::initializer_list<std::pair<const char*, int>> groups)
{
    // N counts on across the groups from 0, so it equals the row's index in the source.
    TableDataSource rows({QStringLiteral("G"), QStringLiteral("N")});
    int n = 0;
    for (const auto& [group, count] : groups)
        for (int i = 0; i < count; ++i)
            rows.addRow({QString::fromLatin1(group), double(n++)});
    return rows;
}

// One band as placed on a page. Pages count from 1, and `top` is in millimetres below the top
// margin, so a page footer of 10 mm stands at 267.
struct Printed {
    int page;
    const BoundBand* band;
    int row;
    double top;
};

class Pagination : public ::testing::Test {
protected:
    std::vector<Printed> paginate(const ReportLayout& layout, const TableDataSource& rows)
    {
        // The layout is copied into the fixture because the bound layout is built on it and is
        // still read after this call, while callers may pass a temporary.
        layout_ = std::make_unique<ReportLayout>(layout);
        bound_ = std::make_unique<BoundLayout>(*layout_, rows, fonts_);
        pages_ = Paginator(*bound_).paginate();
        std::vector<Printed> printed;
        for (size_t p = 0; p < pages_.size(); ++p)
            for (const BandPlacement& placement : pages_[p].bands)
                printed.push_back({int(p) + 1, placement.band, placement.row, placement.top});
        return printed;
    }
    const BoundBand* header() const { return &bound_->groups[0].header; }
    // Gives one entry for each placement, in print order, so a page number repeats when the band
    // is printed there for several rows.
    std::vector<int> pagesOf(const std::vector<Printed>& printed, const BoundBand* band) const
    {
        std::vector<int> pages;
        for (const Printed& p : printed)
            if (p.band == band)
                pages.push_back(p.page);
        return pages;
    }
    // The first page showing the row's detail, or 0 if it was not printed; real pages start at 1.
    int pageOfRow(const std::vector<Printed>& printed, int row) const
    {
        for (const Printed& p : printed)
            if (p.band == &bound_->detail && p.row == row)
                return p.page;
        return 0;
    }

    // Declared before the bound layout that uses it, and therefore destroyed after it.
    FontCatalog fonts_;
    std::unique_ptr<ReportLayout> layout_;
    std::unique_ptr<BoundLayout> bound_;
    std::vector<PagePlan> pages_;
};

} // namespace

TEST_F(Pagination, GroupKeptTogetherMovesToTheNextPageWhenItFitsThere)
{
    // A fills 205 mm; B needs 105 mm and only 42 mm are left.
    const TableDataSource rows = groupedRows({{"A", 20}, {"B", 10}});
    const auto printed = paginate(groupedLayout(true), rows);
    // A takes 5 + 20 * 10 = 205 of the 247 mm. B takes 5 + 10 * 10 = 105, which fits an empty
    // page, so the whole group moves.
    EXPECT_EQ(pagesOf(printed, header()), (std::vector<int>{1, 2}));
    for (int row = 20; row < 30; ++row)
        EXPECT_EQ(pageOfRow(printed, row), 2) << row;
    // The page header reads the row that starts its page; the footer the last row on it.
    EXPECT_EQ(pages_[1].bands.front().row, 20);
    EXPECT_EQ(pages_[0].bands.back().band, &bound_->pageFooter);
    EXPECT_EQ(pages_[0].bands.back().row, 19);
    EXPECT_DOUBLE_EQ(pages_[0].bands.back().top, 277.0 - 10.0);
}

TEST_F(Pagination, GroupsFlowWhenNotKeptTogetherOrTallerThanAPage)
{
    {
        const auto printed = paginate(groupedLayout(false), groupedRows({{"A", 20}, {"B", 10}}));
        // After A's 205 mm and B's header, 247 - 210 = 37 mm remain. They hold rows 20 to 22, and
        // row 23 opens the next page.
        EXPECT_EQ(pagesOf(printed, header()), (std::vector<int>{1, 1}));
        EXPECT_EQ(pageOfRow(printed, 22), 1);
        EXPECT_EQ(pageOfRow(printed, 23), 2);
    }
    {
        // 305 mm of group A cannot fit any page: it starts right after group B.
        const auto printed = paginate(groupedLayout(true), groupedRows({{"B", 2}, {"A", 30}}));
        // B ends at 25 mm and A's header at 30. The 217 mm left take 21 rows, 2 to 22; the last
        // nine, up to row 31, go to page 2.
        EXPECT_EQ(pagesOf(printed, header()), (std::vector<int>{1, 1}));
        EXPECT_EQ(pageOfRow(printed, 2), 1);
        EXPECT_EQ(pageOfRow(printed, 31), 2);
    }
}

TEST_F(Pagination, HeaderNeverLeftAloneAtTheFootOfAPage)
{
    // A leaves 12 mm: room for B's header (5 mm) but not for its first row.
    const auto printed = paginate(groupedLayout(false), groupedRows({{"A", 23}, {"B", 3}}));
    // The header would fit in the 12 mm, but then 7 mm remain for a 10 mm row, so header and row
    // 23 move together.
    EXPECT_EQ(pagesOf(printed, header()), (std::vector<int>{1, 2}));
    EXPECT_EQ(pageOfRow(printed, 23), 2);
}

TEST_F(Pagination, GroupBreaksOnEveryChangeOfValueInRowOrder)
{
    // The same value after another one is a new group.
    const auto printed = paginate(groupedLayout(true), groupedRows({{"A", 2}, {"B", 2}, {"A", 2}}));
    // A header's row is the first row of its group, so these indexes show where the groups begin.
    std::vector<int> headerRows;
    for (const Printed& p : printed)
        if (p.band == header())
            headerRows.push_back(p.row);
    EXPECT_EQ(headerRows, (std::vector<int>{0, 2, 4}));
}

TEST_F(Pagination, SummaryFollowsTheLastRowOrStartsAPageOfItsOwn)
{
    {
        const auto printed = paginate(groupedLayout(false), groupedRows({{"A", 3}}));
        ASSERT_EQ(pages_.size(), 1u);
        // The page footer closes the page's list, which makes the summary the last but one. It
        // reads the last row, 2, and stands below the 20 mm page header, the 5 mm group header and
        // three rows.
        EXPECT_EQ(printed[printed.size() - 2].band, &bound_->summary);
        EXPECT_EQ(printed[printed.size() - 2].row, 2);
        EXPECT_DOUBLE_EQ(printed[printed.size() - 2].top, 20.0 + 5.0 + 30.0);
    }
    {
        // 5 + 24 rows = 245 mm leave 2 mm: too little for the 5 mm summary.
        const auto printed = paginate(groupedLayout(false), groupedRows({{"A", 24}}));
        ASSERT_EQ(pages_.size(), 2u);
        EXPECT_EQ(pagesOf(printed, &bound_->summary), (std::vector<int>{2}));
        // No row starts on the second page, so its header falls back on the last row printed, 23.
        EXPECT_EQ(pages_[1].bands.front().row, 23);
    }
    {
        // No rows: one page with its header, summary and footer.
        paginate(groupedLayout(false), groupedRows({}));
        ASSERT_EQ(pages_.size(), 1u);
        // Without a row there is no group to open, so no group header is among the three.
        EXPECT_EQ(pages_[0].bands.size(), 3u);
    }
}

TEST_F(Pagination, MemoGrowsItsBandUnlessHidden)
{
    // The memo starts 1 mm down and has 8 of the band's 10 mm. Growth is the text's height beyond
    // those 8 mm, and the space around the memo is kept.
    ReportLayout layout = parseLayout(R"({"name": "t",
        "detail": {"height": 10, "items": [
            {"type": "memo", "field": "M", "x": 0, "y": 1, "w": 40, "h": 8, "name": "memo"},
            {"type": "grid", "columns": [0, 50], "rows": [0, 10], "anchor": "fill"}]}})", QStringLiteral("t"));
    TableDataSource rows({QStringLiteral("M")});
    rows.addRow({QStringLiteral("one line")});
    rows.addRow({QStringLiteral("1\n2\n3\n4\n5\n6")});
    rows.addRow({QVariant()});
    paginate(layout, rows);
    const TextMetrics& metrics = fonts_.metrics(bound_->detail.items[0].font);
    // One line needs less than the memo's 8 mm, and a band does not shrink below its designed
    // height.
    EXPECT_DOUBLE_EQ(bound_->bandHeight(bound_->detail, 0), 10.0);
    EXPECT_NEAR(bound_->bandHeight(bound_->detail, 1), 10.0 + 6 * metrics.lineSpacing() - 8.0, 1e-9);
    // A null value prints no text and so asks for no growth.
    EXPECT_DOUBLE_EQ(bound_->bandHeight(bound_->detail, 2), 10.0);
    // The layout has no page header, so entry 2 is the third row: it starts below the first band
    // of 10 mm and the grown second one.
    EXPECT_DOUBLE_EQ(pages_[0].bands[2].top, 10.0 + 6 * metrics.lineSpacing() - 8.0 + 10.0);

    // The change reaches the bound layout only through the new run, since paginate() works on a
    // copy.
    layout.detail.items[0].visible = false;
    paginate(layout, rows);
    EXPECT_DOUBLE_EQ(bound_->bandHeight(bound_->detail, 1), 10.0);
}

TEST_F(Pagination, BandTallerThanAPageIsCutBetweenLines)
{
    const ReportLayout layout = parseLayout(R"({"name": "t",
        "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "pageHeader": {"height": 20}, "pageFooter": {"height": 10},
        "detail": {"height": 10, "items": [
            {"type": "memo", "field": "M", "x": 0, "y": 1, "w": 100, "h": 8}]}})", QStringLiteral("t"));
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    TableDataSource rows({QStringLiteral("M")});
    // A short row goes first, so the tall band starts part way down the body and not at its top.
    rows.addRow({QStringLiteral("antes")});
    rows.addRow({lines.join(QLatin1Char('\n'))});
    paginate(layout, rows);
    const double spacing = fonts_.metrics(bound_->detail.items[0].font).lineSpacing();
    // Height of the tall band printed so far. Each piece has to start at exactly this offset, so
    // no strip is lost or printed twice.
    double shown = 0;
    for (const PagePlan& page : pages_)
        for (const BandPlacement& placement : page.bands) {
            if (placement.band != &bound_->detail || placement.row != 1)
                continue;
            EXPECT_NEAR(placement.offset, shown, 1e-9);
            // 20 + 247 = 267 mm is where the page footer begins; no piece may reach into it.
            EXPECT_LE(placement.top + placement.visible, 247.0 + 20.0 + 1e-6);
            // Every cut but the last falls on a line boundary of the memo.
            if (placement.offset + placement.visible < placement.height - 1e-9) {
                // The memo begins 1 mm below the band's top. Without that millimetre, a cut must
                // be a whole number of line spacings.
                const double lines = (placement.offset + placement.visible - 1.0) / spacing;
                EXPECT_NEAR(lines, std::round(lines), 1e-6);
            }
            shown += placement.visible;
        }
    // The full band is 10 - 8 + 150 spacings: the text plus the 2 mm the layout leaves around the
    // memo.
    EXPECT_NEAR(shown, 150 * spacing + 2.0, 1e-6);
    EXPECT_GE(pages_.size(), 3u);
}
