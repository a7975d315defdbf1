/*
 * Builds a smaller TrueType file from a font's raw tables and reads descriptor values from them.
 * trueTypeSubset() widens the glyph set with the parts of composites, rebuilds glyf, loca and
 * hmtx, patches the counts in hhea, maxp and head to match, and writes the table directory with
 * its checksums. The read helpers give 0 past the end of a table, while the write helpers do not
 * check, so table sizes must be tested before anything is patched.
 */
#include "TrueTypeSubset.h"

#include <QtEndian>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

namespace reportengine {

namespace {

quint16 u16(const QByteArray& data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

qint16 s16(const QByteArray& data, qsizetype at)
{
    return static_cast<qint16>(u16(data, at));
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

// The four-byte and two-byte writers need the room to exist already; they do not grow the array.
void put16(QByteArray& data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

QByteArray table(const QRawFont& font, const char* tag)
{
    return font.fontTable(tag);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. The last word is filled with
// zeros: 5 bytes get 3 more, 8 bytes get none.
quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    QByteArray padded = data;
    padded.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += u32(padded, i);
    return sum;
}

// Where each glyph's outline lies in glyf: [start, end) per glyph.
struct Outlines {
    QByteArray loca;
    bool longOffsets = false;
    // Short offsets are stored halved: an entry of 150 means byte 300.
    qsizetype start(quint32 glyph) const { return longOffsets ? u32(loca, glyph * 4) : u16(loca, glyph * 2) * 2; }
    // Reads the next glyph's start, so loca must hold one entry more than there are glyphs.
    qsizetype end(quint32 glyph) const { return start(glyph + 1); }
};

// Adds the glyphs a composite glyph is built from.
void addComponents(const QByteArray& glyf, const Outlines& outlines, quint32 glyph, int numGlyphs,
                   std::set<quint32>& closure)
{
    const qsizetype from = outlines.start(glyph), to = outlines.end(glyph);
    // A negative contour count marks a composite. Less than the ten-byte glyph header means an
    // empty glyph.
    if (to - from < 10 || s16(glyf, from) >= 0)
        return;
    constexpr quint16 kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020,
                      kHaveXYScale = 0x0040, kHaveTwoByTwo = 0x0080;
    qsizetype at = from + 10;
    quint16 flags = 0;
    do {
        if (at + 4 > to)
            return;
        flags = u16(glyf, at);
        const quint16 component = u16(glyf, at + 2);
        // Flags and glyph number take 4 bytes, the two arguments 2 or 4 more, then an optional
        // scale. Flags 0x0021 (word arguments, more to come) put the next record 8 bytes on.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        // Recursing only into newly inserted glyphs ends the walk even when composites share parts
        // or refer to each other.
        if (component < numGlyphs && closure.insert(component).second)
            addComponents(glyf, outlines, component, numGlyphs, closure);
    } while (flags & kMoreComponents);
}

// Looks for name id 6 in the 12-byte records that follow the 6-byte header. A Windows or
// Unicode-style entry on platform 3 wins at once; a platform 1 entry is kept in case none turns
// up, and family plus style without blanks is the last resort.
QByteArray postScriptName(const QRawFont& font)
{
    const QByteArray name = table(font, "name");
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    QByteArray mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + i * 12;
        const int platform = u16(name, record), encoding = u16(name, record + 2), id = u16(name, record + 6);
        const int length = u16(name, record + 8), offset = u16(name, record + 10);
        if (id != 6 || strings + offset + length > name.size())
            continue;
        const QByteArray raw = name.mid(strings + offset, length);
        if (platform == 3 && (encoding == 1 || encoding == 0)) {
            QByteArray ascii;
            // The text is big-endian UTF-16 and PostScript names are ASCII, so the low byte of
            // each pair is the character.
            for (qsizetype c = 0; c + 1 < raw.size(); c += 2)
                ascii += raw[c + 1];
            return ascii;
        }
        if (platform == 1)
            mac = raw;
    }
    if (!mac.isEmpty())
        return mac;
    QByteArray fallback = (font.familyName() + font.styleName()).toLatin1();
    fallback.replace(' ', "");
    return fallback;
}

// A glyph without its hinting instructions: the subset carries no hinting
// programs, and outlines are drawn unhinted at any size.
QByteArray withoutInstructions(const QByteArray& glyf, qsizetype from, qsizetype to)
{
    QByteArray glyph = glyf.mid(from, to - from);
    const qint16 contours = s16(glyph, 0);
    if (contours >= 0) {
        // The header is followed by one two-byte end point per contour, then the instruction
        // length: with 2 contours the length is at 14 and the instructions start at 16.
        const qsizetype lengthAt = 10 + 2 * contours;
        const quint16 length = u16(glyph, lengthAt);
        if (lengthAt + 2 + length <= glyph.size() && length > 0) {
            glyph.remove(lengthAt + 2, length);
            put16(glyph, lengthAt, 0);
        }
        return glyph;
    }
    constexpr quint16 kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020,
                      kHaveXYScale = 0x0040, kHaveTwoByTwo = 0x0080, kHaveInstructions = 0x0100;
    qsizetype at = 10;
    quint16 flags = 0;
    qsizetype lastFlags = -1;
    do {
        if (at + 4 > glyph.size())
            return glyph;
        lastFlags = at;
        flags = u16(glyph, at);
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
    } while (flags & kMoreComponents);
    // A composite's instructions follow its last component, so the flag is cleared there and
    // everything after that record is cut off.
    if ((flags & kHaveInstructions) && at <= glyph.size()) {
        put16(glyph, lastFlags, flags & ~kHaveInstructions);
        glyph.truncate(at);
    }
    return glyph;
}

} // namespace

int advanceWidth(const QByteArray& hmtx, int numberOfHMetrics, quint32 glyph)
{
    if (numberOfHMetrics <= 0)
        return 0;
    // Glyphs past the last full entry share its advance: with 3 entries, glyph 10 reads entry 2,
    // at byte 8.
    const quint32 entry = std::min<quint32>(glyph, static_cast<quint32>(numberOfHMetrics - 1));
    return u16(hmtx, entry * 4);
}

TrueTypeFacts trueTypeFacts(const QRawFont& font)
{
    TrueTypeFacts facts;
    const QByteArray head = table(font, "head");
    const QByteArray hhea = table(font, "hhea");
    const QByteArray post = table(font, "post");
    // At least 1, so that the scale never divides by zero when head is missing.
    facts.unitsPerEm = std::max<int>(1, u16(head, 18));
    const double scale = 1000.0 / facts.unitsPerEm;
    facts.bboxLeft = s16(head, 36) * scale;
    facts.bboxBottom = s16(head, 38) * scale;
    facts.bboxRight = s16(head, 40) * scale;
    facts.bboxTop = s16(head, 42) * scale;
    facts.ascent = s16(hhea, 4) * scale;
    facts.descent = s16(hhea, 6) * scale;
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees.
    facts.italicAngle = static_cast<qint32>(u32(post, 4)) / 65536.0;
    facts.postScriptName = postScriptName(font);
    return facts;
}

// A table the font lacks comes back empty; trueTypeSubset() decides which ones it can do without.
TrueTypeTables TrueTypeTables::read(const QRawFont& font)
{
    TrueTypeTables tables;
    tables.head = table(font, "head");
    tables.hhea = table(font, "hhea");
    tables.maxp = table(font, "maxp");
    tables.hmtx = table(font, "hmtx");
    tables.glyf = table(font, "glyf");
    tables.loca = table(font, "loca");
    tables.os2 = table(font, "OS/2");
    return tables;
}

QByteArray trueTypeSubset(const TrueTypeTables& font, const std::set<quint32>& glyphs)
{
    QByteArray head = font.head;
    QByteArray hhea = font.hhea;
    QByteArray maxp = font.maxp;
    const QByteArray& hmtx = font.hmtx;
    const QByteArray& glyf = font.glyf;
    Outlines outlines{font.loca, s16(head, 50) == 1};
    const int numGlyphs = u16(maxp, 4);
    // These sizes cover every fixed offset patched below and every loca entry read for a glyph
    // below numGlyphs.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || glyf.isEmpty() || numGlyphs == 0
        || outlines.loca.size() < (numGlyphs + 1) * (outlines.longOffsets ? 4 : 2))
        return {};

    std::set<quint32> closure{0};
    for (quint32 glyph : glyphs)
        if (glyph < static_cast<quint32>(numGlyphs))
            closure.insert(glyph);
    // Iterates over a copy because addComponents() inserts into closure; it follows the glyphs it
    // adds by itself.
    for (quint32 glyph : std::vector<quint32>(closure.begin(), closure.end()))
        addComponents(glyf, outlines, glyph, numGlyphs, closure);

    // Tables up to the highest glyph used; the rest of the font is left out.
    const quint32 count = *closure.rbegin() + 1;
    QByteArray newGlyf;
    QByteArray newLoca(static_cast<qsizetype>(count + 1) * 4, '\0');
    for (quint32 glyph = 0; glyph < count; ++glyph) {
        // Written for unused glyphs too: a start equal to the next start marks a glyph as empty.
        // With glyphs 0 and 3 in use, loca has 5 entries, and 1 and 2 have no length.
        put32(newLoca, glyph * 4, static_cast<quint32>(newGlyf.size()));
        if (!closure.count(glyph))
            continue;
        const qsizetype from = outlines.start(glyph), to = outlines.end(glyph);
        if (to > from && to <= glyf.size()) {
            newGlyf.append(withoutInstructions(glyf, from, to));
            newGlyf.append(QByteArray((4 - newGlyf.size() % 4) % 4, '\0'));
        }
    }
    put32(newLoca, count * 4, static_cast<quint32>(newGlyf.size()));
    const int metrics = u16(hhea, 34);
    const int newMetrics = std::min<int>(metrics, static_cast<int>(count));
    QByteArray newHmtx;
    for (quint32 glyph = 0; glyph < count; ++glyph) {
        if (glyph < static_cast<quint32>(newMetrics)) {
            newHmtx.append(hmtx.mid(glyph * 4, 4));
        } else { // only a left side bearing
            // Bearings of two bytes follow the four-byte entries: with 3 metrics, glyph 5 is at 3
            // * 4 + 2 * 2 = 16. This branch runs only when newMetrics equals metrics, so the
            // difference is not negative.
            const qsizetype at = metrics * 4 + (glyph - metrics) * 2;
            newHmtx.append(hmtx.mid(at, 2));
        }
    }
    put16(hhea, 34, static_cast<quint16>(newMetrics));
    put16(maxp, 4, static_cast<quint16>(count));
    put16(head, 50, 1); // long loca offsets
    // Must be zero while the checksums are taken.
    put32(head, 8, 0);  // checksum adjustment, set below

    // The map also sorts by tag, the order the directory requires.
    std::map<QByteArray, QByteArray> tables{{"glyf", newGlyf}, {"head", head}, {"hhea", hhea},
                                            {"hmtx", newHmtx}, {"loca", newLoca}, {"maxp", maxp}};
    if (!font.os2.isEmpty())
        tables.emplace("OS/2", font.os2);

    // The font file: its directory, then each table padded to four bytes.
    const quint16 numTables = static_cast<quint16>(tables.size());
    // The directory's binary search fields use the largest power of two not above the table count:
    // 7 tables give 4 and log 2, so 64, 2 and 48 are written.
    quint16 power = 1, log = 0;
    while (power * 2 <= numTables) {
        power *= 2;
        ++log;
    }
    QByteArray file(12 + 16 * numTables, '\0');
    put32(file, 0, 0x00010000);
    put16(file, 4, numTables);
    put16(file, 6, power * 16);
    put16(file, 8, log);
    put16(file, 10, numTables * 16 - power * 16);
    qsizetype entry = 12;
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == "head")
            headAt = file.size();
        std::memcpy(file.data() + entry, tag.constData(), 4);
        put32(file, entry + 4, checksum(data));
        put32(file, entry + 8, static_cast<quint32>(file.size()));
        // The length leaves out the padding, while the offset above relies on it for alignment.
        put32(file, entry + 12, static_cast<quint32>(data.size()));
        file.append(data);
        file.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
        entry += 16;
    }
    // Computed last, over the complete file, so that the sum with this value in place comes to
    // 0xB1B0AFBA.
    put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

} // namespace reportengine
