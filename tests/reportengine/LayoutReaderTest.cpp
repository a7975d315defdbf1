/*
 * Parses layouts written as JSON in the tests and checks either the resulting structure or the
 * error raised. One full layout covers page size, bands, inherited fonts and item defaults. A
 * table of broken layouts, most of them built by withDetail() around a single defect, checks that
 * the error names both the defect and the source.
 */
#include <gtest/gtest.h>

#include "LayoutReader.h"
#include "ReportError.h"

using namespace reportengine;

namespace {

// Puts the items into the detail band of an otherwise valid layout. `extra` is inserted between
// two top-level keys, so a non-empty one has to end with its own comma.
QByteArray withDetail(const char* items, const char* extra = "")
{
    return QByteArray(R"({"name": "t", "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},)")
        + extra + R"( "detail": {"height": 10, "items": [)" + items + "]}}";
}

} // namespace

TEST(LayoutReader, ReadsPageBandsAndInheritedFonts)
{
    const ReportLayout layout = parseLayout(QByteArray(R"({
        "name": "t", "documentDateField": "D",
        "page": {"size": "A4", "orientation": "landscape", "margins": {"left": 5, "top": 6, "right": 7, "bottom": 8}},
        "font": {"family": "Arial", "size": 9},
        "pageHeader": {"height": 20, "font": {"bold": true}, "items": [
            {"type": "text", "text": "T", "x": 1, "y": 2, "w": 30, "h": 4, "font": {"size": 12}, "align": "right"}]},
        "groups": [{"field": "G", "keepTogether": true, "header": {"height": 5}}],
        "detail": {"height": 10, "items": [
            {"type": "memo", "field": "M", "x": 0, "y": 0, "w": 50, "h": 10, "name": "memo"},
            {"type": "text", "text": "R", "x": 60, "y": 0, "w": 10, "h": 30, "rotation": 270},
            {"type": "grid", "columns": [0, 10, 20], "rows": [0, 10], "anchor": "fill"}]}
    })"), QStringLiteral("t.json"));

    EXPECT_EQ(layout.page.orientation, QPageLayout::Landscape);
    // Landscape turns A4 into 297 x 210 mm. Left and right margins take 5 + 7 = 12 mm of the
    // width, top and bottom 6 + 8 = 14 mm of the height.
    EXPECT_DOUBLE_EQ(layout.page.printableSize().width(), 297.0 - 12.0);
    EXPECT_DOUBLE_EQ(layout.page.printableSize().height(), 210.0 - 14.0);
    EXPECT_EQ(layout.documentDateField, QStringLiteral("D"));
    const LayoutItem& heading = layout.pageHeader.items.at(0);
    // Three levels merge key by key: Arial comes from the report, bold from the page header, and
    // the item's size 12 replaces the report's 9.
    EXPECT_EQ(heading.font, (FontStyle{QStringLiteral("Arial"), 12, true, false, false}));
    EXPECT_EQ(heading.align, HAlign::Right);
    EXPECT_EQ(heading.rect, QRectF(1, 2, 30, 4));
    ASSERT_EQ(layout.groups.size(), 1u);
    EXPECT_TRUE(layout.groups[0].keepTogether);
    // A group without a "footer" key has no footer at all, which differs from one of height 0.
    EXPECT_FALSE(layout.groups[0].footer.present);
    const LayoutItem& memo = layout.detail.items.at(0);
    // A memo grows without asking for it. Its font shows that the page header's bold stays within
    // that band.
    EXPECT_TRUE(memo.grow);
    EXPECT_EQ(memo.font, (FontStyle{QStringLiteral("Arial"), 9, false, false, false}));
    EXPECT_EQ(layout.detail.items.at(1).rotation, 270);
    EXPECT_EQ(layout.detail.items.at(2).anchor, Anchor::Fill);
}

TEST(LayoutReader, RejectsMalformedLayoutsNamingThePlace)
{
    struct Case {
        QByteArray json;
        const char* expected;
    };
    // The expected texts are fragments, so the rest of each message is free to change. In the case
    // with the tall bands, header and footer take 200 + 100 = 300 mm, more than the 277 mm between
    // the margins.
    const Case cases[] = {
        {"{ not json", "JSON inválido"},
        {"[1]", "não é um objeto JSON"},
        {withDetail(R"({"type": "text", "text": "a", "x": 0, "y": 0, "w": 1, "h": 1, "algn": "left"})"),
         "detail.items[0] tem a chave desconhecida \"algn\""},
        {withDetail(R"({"text": "a", "x": 0, "y": 0, "w": 1, "h": 1})"), "detail.items[0] precisa de um \"type\""},
        {withDetail(R"({"type": "text", "text": "a", "x": 0, "y": 0, "w": 1, "h": 1, "align": "middle"})"),
         "tem \"align\" fora de"},
        {withDetail(R"({"type": "text", "text": "a", "x": 0, "y": 0, "w": 1, "h": 1, "rotation": 45})"),
         "rotação diferente de"},
        {withDetail(R"({"type": "field", "x": 0, "y": 0, "w": 1, "h": 1})"), "precisa de \"field\" como texto"},
        {withDetail(R"({"type": "text", "text": "a", "x": 0, "y": -1, "w": 1, "h": 1})"), "tem \"y\" negativo"},
        {withDetail(R"({"type": "field", "field": "F", "x": 0, "y": 0, "w": 1, "h": 1, "grow": true})"),
         "só pode crescer como memo"},
        {withDetail(R"({"type": "grid", "columns": [0, 5, 3], "rows": [0, 1]})"), "ordem crescente"},
        {withDetail("", R"("pageHeader": {"height": 200}, "pageFooter": {"height": 100},)"), "não deixam espaço para o corpo"},
        {withDetail("", R"("groups": [{"keepTogether": true}],)"), "groups[0] precisa de \"field\""},
    };
    for (const Case& c : cases) {
        try {
            // Reaching the next line means the layout was accepted. An exception of another type
            // passes the handler below and fails the test as well.
            parseLayout(c.json, QStringLiteral("bad.json"));
            ADD_FAILURE() << "accepted: " << c.json.toStdString();
        } catch (const EReportError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expected)))
                << error.message().toStdString() << "\n  expected: " << c.expected;
            EXPECT_TRUE(error.message().contains(QLatin1String("bad.json")));
        }
    }
}

TEST(LayoutReader, MissingFileIsAnError)
{
    // A path starting with ":/" is looked up in the Qt resources compiled into the program, so the
    // result does not depend on the disk.
    EXPECT_THROW(loadLayout(QStringLiteral(":/no/such/layout.json")), EReportError);
}
