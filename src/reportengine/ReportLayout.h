#pragma once
// A report layout as plain data: page set-up, bands and the items placed on
// them. Every length is in millimetres; item positions are relative to the
// top-left corner of their band, bands start at the left page margin.
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <vector>

namespace reportengine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How an item follows a band that grew beyond its design height.
enum class Anchor {
    Top,    // stays where it is
    Fill,   // its bottom edge moves with the band's bottom (vertical rules, frames)
    Bottom, // moves down as a whole with the band's bottom
};

enum class ItemKind {
    Text,     // fixed text
    Field,    // the value of a data field, as its default text
    Memo,     // text or field value that wraps and may grow its band
    Variable, // page number, page count, "page N of M", print date
    Line,
    Box,
    Grid,     // a set of horizontal and vertical rules
};

enum class SystemVariable { PageNumber, PageCount, PageNofM, PrintDate };

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontStyle&) const = default;
};

struct LayoutItem {
    ItemKind kind = ItemKind::Text;
    QString name;          // optional; names let the caller show or hide the item
    bool visible = true;
    Anchor anchor = Anchor::Top;

    QRectF rect;           // Text, Field, Memo, Variable, Box
    QLineF line;           // Line
    QList<double> gridX;   // Grid: x of each vertical rule, ascending
    QList<double> gridY;   // Grid: y of each horizontal rule, ascending

    QString text;          // Text; Memo without a field; Variable: format of "page N of M"
    QString field;         // Field, Memo
    SystemVariable variable = SystemVariable::PageNumber;

    FontStyle font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    int rotation = 0;      // counter-clockwise, in degrees: 0, 90, 180 or 270
    bool wrap = false;     // Text and Field wrap within their rectangle; a Memo always wraps
    bool grow = false;     // Memo: its band grows so that the whole text shows
    double lineWidth = 0.2; // Line, Box, Grid

    bool isText() const
    {
        return kind == ItemKind::Text || kind == ItemKind::Field || kind == ItemKind::Memo
            || kind == ItemKind::Variable;
    }
    bool wraps() const { return kind == ItemKind::Memo || wrap; }
};

struct Band {
    bool present = false;
    double height = 0.0;
    std::vector<LayoutItem> items;
};

struct Group {
    QString field;          // a new group starts whenever this field's value changes
    bool keepTogether = false; // start the group on a new page rather than split it
    Band header;
    Band footer;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // mm

    QSizeF paperSize() const;      // mm, oriented
    QSizeF printableSize() const;  // mm, within the margins
    QPageLayout pageLayout() const; // the paper without margins: the report places everything itself
};

struct ReportLayout {
    QString name;
    QString title;              // the PDF document title
    QString documentDateField;  // the PDF creation date comes from this field of the first row
    PageSetup page;
    Band pageHeader;
    std::vector<Group> groups;  // outermost first
    Band detail;
    Band summary;
    Band pageFooter;
};

} // namespace reportengine
