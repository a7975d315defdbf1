#pragma once
// A TrueType font cut down to the glyphs a document uses, for embedding in
// a PDF. Glyph numbers stay as they are in the font (the PDF's character
// codes are the glyph numbers), so the subset keeps the font's tables up to
// the highest glyph used and empties every glyph not used.
#include <QByteArray>
#include <QRawFont>
#include <set>

namespace reportengine {

// The parts of a font a PDF font descriptor needs, in 1/1000 of the em.
struct TrueTypeFacts {
    int unitsPerEm = 1000;
    double ascent = 0, descent = 0;
    double bboxLeft = 0, bboxBottom = 0, bboxRight = 0, bboxTop = 0;
    double italicAngle = 0;
    QByteArray postScriptName;
};

TrueTypeFacts trueTypeFacts(const QRawFont& font);

// The tables a subset is cut from. Read on the thread that uses the font
// (a font object belongs to one thread); the cutting needs only these bytes
// and may run on any thread.
struct TrueTypeTables {
    QByteArray head, hhea, maxp, hmtx, glyf, loca, os2;
    static TrueTypeTables read(const QRawFont& font);
};

// The subset holding the glyphs (and the glyphs their composites are made
// of, and glyph 0); empty when the font has no TrueType outlines.
QByteArray trueTypeSubset(const TrueTypeTables& font, const std::set<quint32>& glyphs);

// The advance widths of the glyphs, in font units.
int advanceWidth(const QByteArray& hmtx, int numberOfHMetrics, quint32 glyph);

} // namespace reportengine
