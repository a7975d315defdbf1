/*
 * Draws one planned page by going from bands to items, to lines of text, to single glyphs. A
 * Context made for the page travels down these calls with the scale, the current band's corner,
 * the last pen width and some scratch lists. Positions stay in millimetres from the band's corner
 * until they are turned into device pixels for drawing. Rules and boxes are stroked at once, while
 * upright glyph text without an underline is gathered and drawn when its band ends, so it lies
 * above that band's rules.
 */
#include "PageRenderer.h"
#include "WholePixel.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace reportengine {

namespace {
// Absorbs floating-point noise when lengths are compared, so that a text exactly as wide as its
// rectangle does not count as too wide.
constexpr double kTolerance = 1e-6; // mm
}

// State of one render() call. It is built by position in render(), so a field added or moved here
// must be matched in that initialiser.
struct PageRenderer::Context {
    PageCanvas& canvas;
    double sx; // device pixels per mm, across
    double sy; // device pixels per mm, down
    QPointF origin; // mm: the band's top-left corner on the paper
    int pageNumber;
    int pageCount;
    QDate printDate;
    int currentFont = -1;
    double currentPenWidth = -1.0;
    std::vector<TextLine> lines;
    QList<quint32> glyphs;
    QList<double> offsets;
    QString chars;
    // Upright plain glyphs of a band, gathered by font and drawn as one run
    // each when the band is done: one text object per font in the PDF
    // instead of one per line.
    struct Batch {
        // Three parallel lists: entry n of each belongs to the same glyph. Positions are pixels
        // from the canvas's origin, not from the band.
        QList<quint32> indexes;
        QList<QPointF> positions;
        QString chars;
    };
    std::map<int, Batch> batches;

    QPointF px(double x, double y) const { return QPointF((origin.x() + x) * sx, (origin.y() + y) * sy); }
    QRectF px(const QRectF& r) const { return QRectF(px(r.left(), r.top()), px(r.right(), r.bottom())); }
    // Rules on whole device pixels: invisible at print resolution, and far
    // fewer bytes in a PDF.
    QPointF rulePx(double x, double y) const
    {
        const QPointF p = px(x, y);
        return QPointF(wholePixel(p.x()), wholePixel(p.y()));
    }

    void usePen(double width)
    {
        // currentPenWidth must be reset whenever the canvas's state is saved or restored, or this
        // shortcut could keep a width that is no longer in force.
        if (width == currentPenWidth)
            return;
        canvas.setLineWidth(width * sx);
        currentPenWidth = width;
    }
};

PageRenderer::PageRenderer(const BoundLayout& layout) : layout_(layout) {}

// Sets up the painter and hands over to the canvas overload. The save and restore pair gives the
// caller its brush and render hints back.
void PageRenderer::render(const PagePlan& page, int pageNumber, int pageCount, const QDate& printDate,
                          QPainter& painter) const
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PainterCanvas canvas(painter);
    render(page, pageNumber, pageCount, printDate, canvas);
    painter.restore();
}

void PageRenderer::render(const PagePlan& page, int pageNumber, int pageCount, const QDate& printDate,
                          PageCanvas& canvas) const
{
    // An inch is 25.4 mm, so a 254 dpi device gives 10 pixels per mm. The width -1 matches no real
    // pen, which makes the first rule set its own.
    Context context{canvas, canvas.dpiX() / 25.4, canvas.dpiY() / 25.4, QPointF(),
                    pageNumber, pageCount, printDate, -1, -1.0, {}, {}, {}, {}, {}};
    for (const BandPlacement& placement : page.bands)
        renderBand(placement, context);
}

void PageRenderer::renderBand(const BandPlacement& placement, Context& context) const
{
    const QMarginsF& margins = layout_.layout().page.margins;
    // Subtracting the offset lifts a continued band so that its unprinted part begins at
    // placement.top. With top 10 and offset 200 the corner lies 190 mm above the margin, and the
    // point 200 mm down the band lands at 10.
    context.origin = QPointF(margins.left(), margins.top() + placement.top - placement.offset);
    const double extra = placement.height - placement.band->designHeight();
    const bool split = placement.isSplit();
    if (split) {
        context.canvas.save();
        const double width = layout_.layout().page.printableSize().width();
        // The clip reaches 1 mm past the printable width on both sides, leaving room for the
        // thickness of rules drawn on the edge.
        context.canvas.clipRect(context.px(QRectF(-1.0, placement.offset, width + 2.0, placement.visible)));
        context.currentFont = -1;
        context.currentPenWidth = -1.0;
    }
    for (const BoundItem& bound : placement.band->items)
        if (bound.item->visible)
            renderItem(bound, placement, extra, context);
    // Must come before restore(): the gathered glyphs of a split band still need its clip.
    flushBatches(context);
    if (split) {
        context.canvas.restore();
        context.currentFont = -1;
        context.currentPenWidth = -1.0;
    }
}

// Fits the item to the grown band by its anchor, working on copies because the layout item is
// shared by all placements, then draws it by kind.
void PageRenderer::renderItem(const BoundItem& bound, const BandPlacement& placement, double extra,
                              Context& context) const
{
    const LayoutItem& item = *bound.item;
    // The slice of the band printed on this page, in band coordinates. Its width is merely large,
    // as renderText() reads the top and bottom alone.
    const QRectF window(-1.0, placement.offset, 1e6, placement.visible);
    QRectF rect = item.rect;
    QLineF line = item.line;
    QList<double> rows = item.gridY;
    switch (item.anchor) {
    case Anchor::Top:
        break;
    case Anchor::Fill:
        rect.setHeight(rect.height() + extra);
        if (line.y1() >= line.y2())
            line.setP1(line.p1() + QPointF(0, extra));
        else
            line.setP2(line.p2() + QPointF(0, extra));
        // The last row of the grid takes all the growth: rules at 0, 10 and 20 with 5 mm extra
        // become 0, 10 and 25.
        if (!rows.isEmpty())
            rows.last() += extra;
        break;
    case Anchor::Bottom:
        rect.translate(0, extra);
        line.translate(0, extra);
        for (double& y : rows)
            y += extra;
        break;
    }

    PageCanvas& canvas = context.canvas;
    switch (item.kind) {
    case ItemKind::Line:
        context.usePen(item.lineWidth);
        canvas.strokeLine(context.rulePx(line.x1(), line.y1()), context.rulePx(line.x2(), line.y2()));
        return;
    case ItemKind::Box:
        context.usePen(item.lineWidth);
        canvas.strokeRect(QRectF(context.rulePx(rect.left(), rect.top()), context.rulePx(rect.right(), rect.bottom())));
        return;
    // Precondition: gridX and gridY are both filled or both empty, since each loop takes first()
    // and last() of the other list.
    case ItemKind::Grid: {
        // One path for every rule: a single stroke on the page.
        context.usePen(item.lineWidth);
        QPainterPath path;
        for (double x : item.gridX) {
            path.moveTo(context.rulePx(x, rows.first()));
            path.lineTo(context.rulePx(x, rows.last()));
        }
        for (double y : rows) {
            path.moveTo(context.rulePx(item.gridX.first(), y));
            path.lineTo(context.rulePx(item.gridX.last(), y));
        }
        canvas.strokePath(path);
        return;
    }
    case ItemKind::Variable:
        renderText(bound, variableText(item, context), rect, window, context);
        return;
    default:
        renderText(bound, layout_.itemText(bound, placement.row), rect, window, context);
        return;
    }
}

QString PageRenderer::variableText(const LayoutItem& item, const Context& context) const
{
    switch (item.variable) {
    case SystemVariable::PageNumber:
        return QString::number(context.pageNumber);
    case SystemVariable::PageCount:
        return QString::number(context.pageCount);
    case SystemVariable::PageNofM:
        // The item's text is the pattern, and each arg() fills the lowest-numbered marker left:
        // "%1 / %2" on page 3 of 12 becomes "3 / 12".
        return item.text.arg(context.pageNumber).arg(context.pageCount);
    case SystemVariable::PrintDate:
        return context.printDate.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return {};
}

// Breaks or clips the text into lines, finds the top of the block, turns the canvas if needed and
// passes each line's baseline start to drawLine(). An empty text draws nothing.
void PageRenderer::renderText(const BoundItem& bound, const QString& text, const QRectF& itemRect,
                              const QRectF& window, Context& context) const
{
    if (text.isEmpty())
        return;
    const LayoutItem& item = *bound.item;
    if (itemRect.bottom() < window.top() || itemRect.top() > window.bottom())
        return;
    const TextMetrics& metrics = layout_.fonts().metrics(bound.font);
    PageCanvas& canvas = context.canvas;

    // A turned text is laid out in a frame whose x runs along its reading
    // direction: the rectangle's height becomes the line's width.
    const bool turned = item.rotation == 90 || item.rotation == 270;
    // Turned frames start at 0,0 because the canvas is moved to the matching corner below. A
    // rectangle 20 wide and 60 high, turned by 90, gives a frame 60 wide and 20 high.
    const QRectF rect = turned ? QRectF(0, 0, itemRect.height(), itemRect.width())
                               : (item.rotation == 180 ? QRectF(0, 0, itemRect.width(), itemRect.height()) : itemRect);

    std::vector<TextLine>& lines = context.lines;
    // A single-line text wider than its rectangle shows only the characters
    // that fit in it, as the aligned text would show through the rectangle.
    std::optional<double> clippedX;
    if (item.wraps()) {
        metrics.breakLines(text, rect.width(), lines);
    } else {
        lines.clear();
        lines.push_back(metrics.singleLine(text));
        if (lines[0].width > rect.width() + kTolerance) {
            // x is where the whole line would start, which may lie left of the rectangle. With
            // left 10, width 30 and a 50 mm line, centring gives 0 and right alignment gives -10.
            double x = rect.left();
            if (item.align == HAlign::Center)
                x += (rect.width() - lines[0].width) / 2;
            else if (item.align == HAlign::Right)
                x += rect.width() - lines[0].width;
            double start = x;
            lines[0] = metrics.clippedLine(lines[0], x, rect.left(), rect.right(), &start);
            // Kept for the drawing loop, since aligning the shortened line afresh would shift its
            // characters from where the whole line puts them.
            clippedX = start;
            if (lines[0].text.isEmpty())
                return;
        }
    }
    const double spacing = metrics.lineSpacing();
    const double total = spacing * static_cast<double>(lines.size());
    double top = rect.top();
    // A block as tall as its rectangle or taller starts at the top whatever its alignment. Three 5
    // mm lines in 25 mm move down 5 for Middle and 10 for Bottom.
    if (total < rect.height()) {
        if (item.valign == VAlign::Middle)
            top += (rect.height() - total) / 2;
        else if (item.valign == VAlign::Bottom)
            top += rect.height() - total;
    }

    // Each turn starts from the corner where the reader sees the text's top left, so that the
    // frame falls exactly over itemRect.
    if (item.rotation != 0) {
        canvas.save();
        if (item.rotation == 270) { // reads downwards: turned a quarter clockwise
            canvas.translate(context.px(itemRect.right(), itemRect.top()));
            canvas.rotate(90);
        } else if (item.rotation == 90) { // reads upwards
            canvas.translate(context.px(itemRect.left(), itemRect.bottom()));
            canvas.rotate(-90);
        } else {
            canvas.translate(context.px(itemRect.right(), itemRect.bottom()));
            canvas.rotate(180);
        }
    }
    // For turned text the translation already includes the band's corner, and adding it again
    // would move the text twice.
    const QPointF origin = item.rotation != 0 ? QPointF() : context.origin;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double lineTop = top + spacing * static_cast<double>(i);
        // Each line prints on the one piece of a split band where it starts.
        if (item.rotation == 0 && (lineTop < window.top() - kTolerance || lineTop >= window.bottom() - kTolerance))
            continue;
        double x = rect.left();
        if (clippedX)
            x = *clippedX;
        else if (item.align == HAlign::Center)
            x += (rect.width() - lines[i].width) / 2;
        else if (item.align == HAlign::Right)
            x += rect.width() - lines[i].width;
        const double baseline = lineTop + metrics.ascent();
        drawLine(bound, lines[i], QPointF((origin.x() + x) * context.sx, (origin.y() + baseline) * context.sy),
                 item.rotation == 0, context);
    }
    if (item.rotation != 0)
        canvas.restore();
}

// Builds the font for a device on first use. The cache changes inside a const method without a
// lock, so one renderer must not draw on two threads at once. A later insertion may invalidate the
// returned reference.
const QRawFont& PageRenderer::deviceFont(int font, const QPaintDevice* device) const
{
    const QPair<int, int> key(font, device->logicalDpiY());
    auto it = deviceFonts_.find(key);
    if (it == deviceFonts_.end())
        it = deviceFonts_.insert(key, QRawFont::fromFont(QFont(layout_.fonts().font(font), device)));
    return *it;
}

void PageRenderer::drawLine(const BoundItem& bound, const TextLine& line, QPointF origin, bool upright,
                            Context& context) const
{
    PageCanvas& canvas = context.canvas;
    const QRawFont& raw = line.direct ? deviceFont(bound.font, canvas.fontDevice()) : QRawFont();
    // Lines not marked direct, or without a usable raw font, are left to the canvas to shape.
    if (!line.direct || !raw.isValid()) {
        canvas.drawText(origin, line.text, layout_.fonts().font(bound.font));
        return;
    }
    const bool underline = layout_.fonts().font(bound.font).underline();
    // Underlined text stays out of the batches because drawGlyphs() rules from the first glyph to
    // the last, which would be wrong across several lines.
    const bool batch = upright && !underline;
    // The glyphs as measured, placed one by one; blanks need no glyph. Whole
    // device pixels: at print resolution the error is invisible, and a PDF
    // writes whole numbers in far fewer bytes.
    layout_.fonts().metrics(bound.font).glyphs(line.text, context.glyphs, context.offsets);
    const QPointF start(wholePixel(origin.x()), wholePixel(origin.y()));
    // The fraction lost by rounding the start is added back before each glyph is rounded. With the
    // origin at 100.4 and start at 100, a glyph 7.3 pixels along is rounded from 7.7, so the two
    // errors do not add up.
    const double shift = origin.x() - start.x();
    QList<quint32> own;
    QList<QPointF> ownPositions;
    QString ownChars;
    Context::Batch* batched = batch ? &context.batches[bound.font] : nullptr;
    QList<quint32>& indexes = batched ? batched->indexes : own;
    QList<QPointF>& positions = batched ? batched->positions : ownPositions;
    QString& chars = batched ? batched->chars : ownChars;
    // Batched glyphs need page positions, as lines with different starts share a run. Others stay
    // relative to start, which is passed as their origin.
    const QPointF base = batch ? start : QPointF();
    // Room for every character first, then written in place and cut to the
    // glyphs written: no growth checks per glyph.
    const qsizetype first = indexes.size();
    const qsizetype length = line.text.size();
    indexes.resize(first + length);
    positions.resize(first + length);
    chars.resize(first + length);
    quint32* index = indexes.data() + first;
    QPointF* position = positions.data() + first;
    QChar* character = chars.data() + first;
    const QChar* text = line.text.constData();
    const quint32* glyphs = context.glyphs.constData();
    const double* offsets = context.offsets.constData();
    qsizetype written = 0;
    for (qsizetype i = 0; i < length; ++i) {
        // A skipped blank leaves its gap, since offsets are looked up by character. This needs one
        // glyph and one offset per character of the line.
        if (text[i] == QLatin1Char(' '))
            continue;
        index[written] = glyphs[i];
        position[written] = base + QPointF(wholePixel(shift + offsets[i] * context.sx), 0.0);
        character[written] = text[i];
        ++written;
    }
    indexes.resize(first + written);
    positions.resize(first + written);
    chars.resize(first + written);
    if (batch || own.isEmpty())
        return;
    canvas.drawGlyphs(start, raw, own, ownPositions, ownChars, underline);
}

// Draws one run per font, in order of font index rather than of items. Lists are emptied so that
// the next band does not print them again.
void PageRenderer::flushBatches(Context& context) const
{
    for (auto& [font, batch] : context.batches) {
        if (batch.indexes.isEmpty())
            continue;
        context.canvas.drawGlyphs(QPointF(), deviceFont(font, context.canvas.fontDevice()), batch.indexes,
                                  batch.positions, batch.chars, false);
        batch.indexes.clear();
        batch.positions.clear();
        batch.chars.clear();
    }
}

} // namespace reportengine
