#include "PdfCanvas.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <charconv>
#include <cmath>
#include <cstring>

#include "PdfDocument.h"
#include "WholePixel.h"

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

namespace {

// Room for one number as put() writes it.
constexpr size_t kNumberRoom = 32;

// Writes a number as the content stream has it at `at` (kNumberRoom bytes of
// room) and returns its end: whole numbers without a point, others with at
// most five decimals and no trailing zeros. Written into the caller's buffer,
// so that a glyph's place and number reach the stream in one append: the
// pages hold millions of them.
char* writeNumber(char* at, double value)
{
    const double whole = wholePixel(value);
    if (std::fabs(value - whole) < 1e-9 && std::fabs(whole) < 1e15)
        return std::to_chars(at, at + kNumberRoom, static_cast<long long>(whole)).ptr;
    const auto [end, error] = std::to_chars(at, at + kNumberRoom, value, std::chars_format::fixed, 5);
    if (error != std::errc()) {
        *at = '0'; // far beyond any page
        return at + 1;
    }
    char* last = end;
    while (last > at && last[-1] == '0')
        --last;
    if (last > at && last[-1] == '.')
        --last;
    return last;
}

// Writes "x y" at `at` (2 * kNumberRoom + 1 bytes of room) and returns its end.
char* writePair(char* at, double x, double y)
{
    char* end = writeNumber(at, x);
    *end++ = ' ';
    return writeNumber(end, y);
}

} // namespace

void PdfCanvas::put(double value)
{
    char buffer[kNumberRoom];
    content_.append(buffer, static_cast<size_t>(writeNumber(buffer, value) - buffer));
}

void PdfCanvas::put(QPointF point)
{
    char buffer[2 * kNumberRoom + 1];
    content_.append(buffer, static_cast<size_t>(writePair(buffer, point.x(), point.y()) - buffer));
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
    // The glyphs go to the stream a bufferful at a time: the pages hold
    // millions of them, and one append each would cost more than writing them.
    constexpr size_t kGlyphRoom = 2 * kNumberRoom + 16;
    char buffer[64 * kGlyphRoom];
    char* end = buffer;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (end + kGlyphRoom > buffer + sizeof buffer) {
            content_.append(buffer, static_cast<size_t>(end - buffer));
            end = buffer;
        }
        const QPointF place(origin.x() + positions[i].x(), -(origin.y() + positions[i].y()));
        // "dx dy Td <glyph> Tj": the move from the last glyph, then this one.
        end = writePair(end, place.x() - at.x(), place.y() - at.y());
        at = place;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const quint32 glyph = glyphs[i];
        const char text[] = {' ', 'T', 'd', ' ', '<', kDigits[(glyph >> 12) & 15], kDigits[(glyph >> 8) & 15],
                             kDigits[(glyph >> 4) & 15], kDigits[glyph & 15], '>', ' ', 'T', 'j', '\n'};
        static_assert(sizeof text <= kGlyphRoom - (2 * kNumberRoom + 1));
        std::memcpy(end, text, sizeof text);
        end += sizeof text;
    }
    content_.append(buffer, static_cast<size_t>(end - buffer));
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
