/*
 * Measures text and breaks it into lines by one of two paths. direct() accepts a text whose
 * characters are line breaks or have a glyph in the font's table, and its width is then a sum of
 * stored advances; any other text goes to Qt's metrics and layout. directAdvance(), breakDirect()
 * and glyphs() index the tables unchecked, so direct() must have accepted the text first. known()
 * fills those tables from const methods, so sharing one object between threads needs a lock.
 */
#include "TextMetrics.h"

#include <QTextLayout>

namespace reportengine {

namespace {

// 25.4 mm to the inch over 1200 dots: one reference pixel is about 0.0212 mm.
constexpr double kMmPerReferencePixel = 25.4 / ReferenceDevice::kReferenceDpi;
constexpr double kTolerance = 1e-9;

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// CR LF goes first so that the pair becomes one separator, not two. QTextLayout ends a line at
// U+2028 but does not treat a plain LF that way.
QString normalisedBreaks(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return result;
}

} // namespace

int ReferenceDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        // Multiplied before dividing, to stay in integers: 210 * 1200 * 10 / 254 gives 9921
        // pixels.
        return 210 * dpi_ * 10 / 254;
    case PdmHeight:
        return 297 * dpi_ * 10 / 254;
    case PdmWidthMM:
        return 210;
    case PdmHeightMM:
        return 297;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

// The font is bound to the device, so its point size resolves at the device's resolution. The
// device is held by reference and must outlive this object. Members initialise in the order the
// class declares them, and each one here reads those before it.
TextMetrics::TextMetrics(const QFont& font, const ReferenceDevice& device)
    : device_(device),
      font_(font, &device),
      metrics_(font_, &device),
      ascent_(metrics_.ascent() * kMmPerReferencePixel),
      lineSpacing_(metrics_.lineSpacing() * kMmPerReferencePixel)
{
    // The glyph table of the face Qt picked for this font; a character the
    // face lacks has glyph 0 and sends its texts through the shaped path.
    raw_ = QRawFont::fromFont(font_);
    // Unknown means not looked up yet, whereas 0 means looked up and not usable.
    glyph_.fill(kUnknown);
}

// Requires c below kTableSize; direct() tests that before calling.
bool TextMetrics::known(char16_t c) const
{
    if (glyph_[c] == kUnknown) {
        // Set to 0 first, so that a failed lookup is remembered and not repeated.
        glyph_[c] = 0;
        // Control characters, the no-break space (0xA0) and the soft hyphen (0xAD) need layout
        // rules a plain advance cannot give, so they count as missing.
        const bool controlLike = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xA0 || c == 0xAD;
        if (raw_.isValid() && !controlLike) {
            const QList<quint32> indexes = raw_.glyphIndexesForString(QString(QChar(c)));
            if (indexes.size() == 1 && indexes[0] != 0) {
                glyph_[c] = indexes[0];
                advance_[c] = raw_.advancesForGlyphIndexes(indexes)[0].x() * kMmPerReferencePixel;
            }
        }
    }
    return glyph_[c] != 0;
}

// A single character without a table glyph sends the whole text down the shaped path, so one line
// never mixes the two ways of measuring.
bool TextMetrics::direct(const QString& text) const
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isBreak(c))
            continue;
        if (u >= kTableSize || !known(u))
            return false;
    }
    return true;
}

double TextMetrics::directAdvance(const QString& text, qsizetype from, qsizetype to) const
{
    double width = 0.0;
    for (qsizetype i = from; i < to; ++i)
        width += advance_[text[i].unicode()];
    return width;
}

double TextMetrics::advance(const QString& text) const
{
    if (direct(text))
        return directAdvance(text, 0, text.size());
    return metrics_.horizontalAdvance(text) * kMmPerReferencePixel;
}

TextLine TextMetrics::singleLine(const QString& text) const
{
    if (direct(text))
        return {text, directAdvance(text, 0, text.size()), true};
    return {text, metrics_.horizontalAdvance(text) * kMmPerReferencePixel, false};
}

// Walks the characters with their left and right edges and keeps the first unbroken run that fits.
// With x 10, advances of 2, left 11 and right 17, "ABCDE" gives "BC", *start 12 and width 4. When
// nothing fits, the text is empty and *start is x.
TextLine TextMetrics::clippedLine(const TextLine& line, double x, double left, double right, double* start) const
{
    constexpr double kSlack = 1e-6; // mm
    const QString& text = line.text;
    qsizetype first = -1, end = 0;
    double firstX = x, lastRight = x;
    double position = x;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character.
        const qsizetype next = text[i].isHighSurrogate() && i + 1 < text.size() ? i + 2 : i + 1;
        // Shaped advances depend on neighbouring characters, so the whole prefix is measured again
        // each time instead of adding single widths.
        const double after = line.direct ? position + advance_[text[i].unicode()]
                                         : x + metrics_.horizontalAdvance(text.left(next)) * kMmPerReferencePixel;
        if (position >= left - kSlack && after <= right + kSlack) {
            if (first < 0) {
                first = i;
                firstX = position;
            }
            end = next;
            lastRight = after;
        } else if (first >= 0) {
            break;
        }
        position = after;
        i = next;
    }
    *start = firstX;
    if (first < 0)
        return {QString(), 0.0, line.direct};
    return {text.mid(first, end - first), lastRight - firstX, line.direct};
}

// Calls addLine(from, to, width) for each line, so counting and collecting share the same breaks.
// With letters 2 wide, blanks 1 and a width of 7, "AB CD" overflows at D (7 + 2) and goes back to
// the blank: "AB" with width 4, then "CD". A break at the very end of the text adds no empty line
// after it.
template <typename Sink>
void TextMetrics::breakDirect(const QString& text, double width, Sink&& addLine) const
{
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        double used = 0.0;
        qsizetype blank = -1;       // the last blank of the line so far
        double beforeBlank = 0.0;   // the width up to that blank
        qsizetype i = pos;
        bool emitted = false;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (isBreak(c)) {
                addLine(start, i, used);
                pos = i + 1;
                if (c == QLatin1Char('\r') && pos < n && text[pos] == QLatin1Char('\n'))
                    ++pos;
                emitted = true;
                break;
            }
            const double w = advance_[c.unicode()];
            if (c == QLatin1Char(' ')) {
                if (blank != i - 1 || blank < start) // the first of a run of blanks
                    beforeBlank = used;
                blank = i;
                used += w; // blanks hang past the edge, they never force a break
                continue;
            }
            // i > start puts at least one character on a line, so the loop advances even when the
            // width is less than one letter. The tolerance absorbs rounding in the summed
            // advances.
            if (used + w > width + kTolerance && i > start) {
                if (blank >= start) {
                    // Back to the start of the run of blanks before this word.
                    qsizetype end = blank;
                    while (end > start && text[end - 1] == QLatin1Char(' '))
                        --end;
                    addLine(start, end, beforeBlank);
                    // The blanks at a wrap belong to neither line.
                    pos = blank + 1;
                } else {
                    addLine(start, i, used); // a word wider than the line
                    pos = i;
                }
                emitted = true;
                break;
            }
            used += w;
        }
        // The text ran out before the edge. Trailing blanks stay in this line and its width, as
        // they do before a line break; only a wrap trims them.
        if (!emitted) {
            addLine(start, n, used);
            pos = n;
        }
    }
}

// Appends to lines without clearing them. Qt lays out in reference pixels, so the width is
// converted on the way in and each line's width on the way out.
void TextMetrics::breakShaped(const QString& text, double width, std::vector<TextLine>& lines) const
{
    const QString normalised = normalisedBreaks(text);
    QTextLayout layout(normalised, font_, &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double widthPx = width / kMmPerReferencePixel;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        QString piece = normalised.mid(line.textStart(), line.textLength());
        // Qt counts the separator that ended the line as part of its text.
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.push_back({piece, line.naturalTextWidth() * kMmPerReferencePixel, false});
    }
    layout.endLayout();
}

void TextMetrics::breakLines(const QString& text, double width, std::vector<TextLine>& lines) const
{
    lines.clear();
    if (text.isEmpty())
        return;
    if (direct(text)) {
        breakDirect(text, width, [&](qsizetype from, qsizetype to, double used) {
            lines.push_back({text.mid(from, to - from), used, true});
        });
        return;
    }
    breakShaped(text, width, lines);
}

// Chooses the path exactly as breakLines() does, so the count equals the number of lines that one
// returns.
int TextMetrics::lineCount(const QString& text, double width) const
{
    if (text.isEmpty())
        return 0;
    if (direct(text)) {
        int count = 0;
        breakDirect(text, width, [&](qsizetype, qsizetype, double) { ++count; });
        return count;
    }
    std::vector<TextLine> lines;
    breakShaped(text, width, lines);
    return static_cast<int>(lines.size());
}

// Meant for lines whose direct flag is set. Each offset is the sum of the advances before it,
// starting from 0.
void TextMetrics::glyphs(const QString& text, QList<quint32>& indexes, QList<double>& offsets) const
{
    indexes.resize(text.size());
    offsets.resize(text.size());
    double x = 0.0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        indexes[i] = glyph_[c];
        offsets[i] = x;
        x += advance_[c];
    }
}

} // namespace reportengine
