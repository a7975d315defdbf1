#include "PdfCanvas.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "PdfDocument.h"

namespace reportengine {

namespace {

constexpr int kSquareCap = 2;
constexpr int kFlatCap = 0;

} // namespace

PdfCanvas::PdfCanvas(PdfDocument& document, double pageHeight, int dpi)
    : document_(document), dpi_(dpi), device_(dpi), content_(document.contentBuffer())
{
    // Device pixels, y down, from the paper's top-left corner.
    content_ += "q ";
    put(72.0 / dpi);
    content_ += " 0 0 ";
    put(-72.0 / dpi);
    content_ += " 0 ";
    put(pageHeight);
    content_ += " cm\n";
}

std::string PdfCanvas::finish()
{
    while (states_.size() > 1)
        restore();
    content_ += "Q\n";
    return std::move(content_);
}

void PdfCanvas::put(double value)
{
    char buffer[32];
    // A value within 1e-9 of a whole number is written as that number. The
    // nearest one found by adding a half and cutting off the fraction: the
    // same as rounding for such values, and no call into the maths library
    // for each of the many numbers of a page.
    if (std::fabs(value) < 1e15) {
        const auto nearest = static_cast<long long>(value < 0 ? value - 0.5 : value + 0.5);
        if (std::fabs(value - static_cast<double>(nearest)) < 1e-9 && std::llabs(nearest) < 1'000'000'000'000'000LL) {
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, nearest);
            content_.append(buffer, static_cast<size_t>(end - buffer));
            return;
        }
    }
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    char* last = end;
    while (last > buffer && last[-1] == '0')
        --last;
    if (last > buffer && last[-1] == '.')
        --last;
    content_.append(buffer, last - buffer);
}

void PdfCanvas::put(QPointF point)
{
    put(point.x());
    content_ += ' ';
    put(point.y());
}

void PdfCanvas::save()
{
    content_ += "q\n";
    states_.push_back(states_.back());
}

void PdfCanvas::restore()
{
    content_ += "Q\n";
    if (states_.size() > 1)
        states_.pop_back();
}

void PdfCanvas::translate(QPointF offset)
{
    content_ += "1 0 0 1 ";
    put(offset);
    content_ += " cm\n";
}

void PdfCanvas::rotate(double degrees)
{
    // Quarter turns exactly, so that the page's numbers stay whole.
    double c = 0.0, s = 0.0;
    const double turns = degrees / 90.0;
    if (turns == std::round(turns)) {
        static constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
        const int quarter = ((static_cast<int>(turns) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else {
        c = std::cos(degrees * M_PI / 180.0);
        s = std::sin(degrees * M_PI / 180.0);
    }
    put(c);
    content_ += ' ';
    put(s);
    content_ += ' ';
    put(-s);
    content_ += ' ';
    put(c);
    content_ += " 0 0 cm\n";
}

void PdfCanvas::clipRect(const QRectF& rect)
{
    put(rect.topLeft());
    content_ += ' ';
    put(rect.width());
    content_ += ' ';
    put(rect.height());
    content_ += " re W n\n";
}

void PdfCanvas::setLineWidth(double width)
{
    lineWidth_ = width;
}

void PdfCanvas::useStrokeStyle(double width, int cap)
{
    State& state = states_.back();
    if (state.lineWidth != width) {
        put(width);
        content_ += " w ";
        state.lineWidth = width;
    }
    if (state.cap != cap) {
        content_ += cap == kSquareCap ? "2 J 0 j 2 M " : "0 J ";
        state.cap = cap;
    }
}

void PdfCanvas::strokeLine(QPointF from, QPointF to)
{
    useStrokeStyle(lineWidth_, kSquareCap);
    put(from);
    content_ += " m ";
    put(to);
    content_ += " l S\n";
}

void PdfCanvas::strokeRect(const QRectF& rect)
{
    useStrokeStyle(lineWidth_, kSquareCap);
    put(rect.topLeft());
    content_ += ' ';
    put(rect.width());
    content_ += ' ';
    put(rect.height());
    content_ += " re S\n";
}

void PdfCanvas::strokePath(const QPainterPath& path)
{
    useStrokeStyle(lineWidth_, kSquareCap);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        put(QPointF(element.x, element.y));
        content_ += element.isMoveTo() ? " m\n" : " l\n";
    }
    content_ += "S\n";
}

void PdfCanvas::drawGlyphs(QPointF origin, const QRawFont& font, const QList<quint32>& glyphs,
                           const QList<QPointF>& positions, const QString& text, bool underline)
{
    if (glyphs.isEmpty())
        return;
    const int resource = document_.fontResource(font);
    document_.useGlyphs(resource, glyphs, text);
    content_ += "BT /F";
    put(resource);
    content_ += ' ';
    put(font.pixelSize());
    content_ += " Tf 1 0 0 -1 0 0 Tm\n";
    QPointF at(0, 0); // text space: x right, y up
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF place(origin.x() + positions[i].x(), -(origin.y() + positions[i].y()));
        put(place.x() - at.x());
        content_ += ' ';
        put(place.y() - at.y());
        at = place;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const quint32 glyph = glyphs[i];
        const char text[] = {' ', 'T', 'd', ' ', '<', kDigits[(glyph >> 12) & 15], kDigits[(glyph >> 8) & 15],
                             kDigits[(glyph >> 4) & 15], kDigits[glyph & 15], '>', ' ', 'T', 'j', '\n'};
        content_.append(text, sizeof text);
    }
    content_ += "ET\n";
    if (underline) {
        // A rule under the glyphs, from the first one's start to the last one's end.
        const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyphs.last()});
        const double left = origin.x() + positions.first().x();
        const double right = origin.x() + positions.last().x() + (advances.isEmpty() ? 0.0 : advances[0].x());
        const double y = origin.y() + positions.first().y() + std::ceil(font.underlinePosition()) + 0.5;
        useStrokeStyle(font.lineThickness(), kFlatCap);
        put(QPointF(left, y));
        content_ += " m ";
        put(QPointF(right, y));
        content_ += " l S\n";
    }
}

void PdfCanvas::drawText(QPointF origin, const QString& text, const QFont& font)
{
    QTextLayout layout(text, QFont(font, &device_), &device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QPointF start = origin - QPointF(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        // The character each glyph stands for, where the font maps one to it.
        QString chars(glyphs.size(), QChar(0xFFFD));
        for (QChar c : text) {
            const QList<quint32> own = raw.glyphIndexesForString(QString(c));
            if (own.size() == 1)
                for (qsizetype i = 0; i < glyphs.size(); ++i)
                    if (glyphs[i] == own[0])
                        chars[i] = c;
        }
        drawGlyphs(start, raw, glyphs, run.positions(), chars, run.underline());
    }
}

} // namespace reportengine
