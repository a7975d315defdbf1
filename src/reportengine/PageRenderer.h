#pragma once
// Paints one planned page on a canvas (a QPainter's device, or a PDF page):
// the canvas's origin is the paper's top-left corner and lengths are
// converted with the resolution of the canvas's device.
#include <QDate>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include "BoundLayout.h"
#include "PageCanvas.h"
#include "PagePlan.h"

namespace reportengine {

class PageRenderer {
public:
    explicit PageRenderer(const BoundLayout& layout);

    // pageNumber counts from 1.
    void render(const PagePlan& page, int pageNumber, int pageCount, const QDate& printDate,
                QPainter& painter) const;
    void render(const PagePlan& page, int pageNumber, int pageCount, const QDate& printDate,
                PageCanvas& canvas) const;

private:
    struct Context;
    void renderBand(const BandPlacement& placement, Context& context) const;
    void renderItem(const BoundItem& bound, const BandPlacement& placement, double extra,
                    Context& context) const;
    void renderText(const BoundItem& bound, const QString& text, const QRectF& rect, const QRectF& window,
                    Context& context) const;
    QString variableText(const LayoutItem& item, const Context& context) const;
    void drawLine(const BoundItem& bound, const TextLine& line, QPointF origin, bool upright, Context& context) const;
    void flushBatches(Context& context) const;
    const QRawFont& deviceFont(int font, const QPaintDevice* device) const;

    const BoundLayout& layout_;
    // The fonts at each device resolution met so far, by font and resolution.
    mutable QHash<QPair<int, int>, QRawFont> deviceFonts_;
};

} // namespace reportengine
