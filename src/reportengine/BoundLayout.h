#pragma once
// A layout bound to one data source and one font catalogue: every data field
// resolved to its column, every text item to its font.
#include <QString>
#include <vector>

#include "FontCatalog.h"
#include "ReportDataSource.h"
#include "ReportLayout.h"

namespace reportengine {

struct BoundItem {
    const LayoutItem* item = nullptr;
    int font = -1;  // text items: the font in the catalogue
    int field = -1; // Field and field Memo items: the column in the data source
};

struct BoundBand {
    const Band* band = nullptr;
    std::vector<BoundItem> items;

    bool present() const { return band && band->present; }
    double designHeight() const { return band ? band->height : 0.0; }
};

struct BoundGroup {
    const Group* group = nullptr;
    int field = -1;
    BoundBand header;
    BoundBand footer;
};

class BoundLayout {
public:
    // Raises EReportError when an item names a field the data source lacks.
    BoundLayout(const ReportLayout& layout, const ReportDataSource& data, FontCatalog& fonts);

    const ReportLayout& layout() const { return layout_; }
    const ReportDataSource& data() const { return data_; }
    const FontCatalog& fonts() const { return fonts_; }

    BoundBand pageHeader;
    std::vector<BoundGroup> groups;
    BoundBand detail;
    BoundBand summary;
    BoundBand pageFooter;

    // The text a Text, Field or Memo item prints for a row (-1: no row).
    QString itemText(const BoundItem& item, int row) const;
    // The height of a band for a row: its design height, or more when a
    // growing memo needs more lines than its rectangle holds.
    double bandHeight(const BoundBand& band, int row) const;

private:
    BoundBand bind(const Band& band);
    int resolveField(const QString& name) const;

    const ReportLayout& layout_;
    const ReportDataSource& data_;
    FontCatalog& fonts_;
};

} // namespace reportengine
