/*
 * Looks up field names and fonts once, so that itemText and bandHeight can work by index for each
 * row. The constructor sends the bands through bind, and an unknown field stops it with an
 * exception. The bound structures point into the layout, and the data and fonts are held by
 * reference, so all three must outlive this object.
 */
#include "BoundLayout.h"

#include <QCoreApplication>
#include <algorithm>

#include "ReportError.h"
#include "ValueText.h"

namespace reportengine {

BoundLayout::BoundLayout(const ReportLayout& layout, const ReportDataSource& data, FontCatalog& fonts)
    : layout_(layout), data_(data), fonts_(fonts)
{
    pageHeader = bind(layout.pageHeader);
    for (const Group& group : layout.groups) {
        BoundGroup bound;
        bound.group = &group;
        bound.field = resolveField(group.field);
        bound.header = bind(group.header);
        bound.footer = bind(group.footer);
        groups.push_back(std::move(bound));
    }
    detail = bind(layout.detail);
    summary = bind(layout.summary);
    pageFooter = bind(layout.pageFooter);
}

int BoundLayout::resolveField(const QString& name) const
{
    const int index = data_.fieldIndex(name);
    if (index < 0)
        throw EReportError(QCoreApplication::translate("ReportEngine", "O relatório %1 imprime o campo %2, que não existe nos seus dados.")
                               .arg(layout_.name, name));
    return index;
}

BoundBand BoundLayout::bind(const Band& band)
{
    BoundBand bound;
    bound.band = &band;
    for (const LayoutItem& item : band.items) {
        BoundItem b;
        b.item = &item;
        // Equal styles get the same index from the catalogue, so items can share a font.
        if (item.isText())
            b.font = fonts_.add(item.font);
        if (!item.field.isEmpty())
            b.field = resolveField(item.field);
        bound.items.push_back(b);
    }
    return bound;
}

QString BoundLayout::itemText(const BoundItem& bound, int row) const
{
    // A field item without a row prints nothing; an item without a field prints its fixed text
    // whatever the row.
    if (bound.field >= 0)
        return row >= 0 ? defaultText(data_.value(row, bound.field)) : QString();
    return bound.item->text;
}

double BoundLayout::bandHeight(const BoundBand& band, int row) const
{
    if (!band.present())
        return 0.0;
    double extra = 0.0;
    for (const BoundItem& bound : band.items) {
        const LayoutItem& item = *bound.item;
        if (!item.grow || !item.visible)
            continue;
        const TextMetrics& metrics = fonts_.metrics(bound.font);
        const int lines = metrics.lineCount(itemText(bound, row), item.rect.width());
        // The largest overflow counts, not the sum. With a line spacing of 4 and a rectangle 10
        // high, 4 lines add 6, while 2 lines give -2 and leave extra as it was, so the band never
        // shrinks below its design height.
        extra = std::max(extra, lines * metrics.lineSpacing() - item.rect.height());
    }
    return band.designHeight() + extra;
}

} // namespace reportengine
