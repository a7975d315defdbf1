/*
 * Checks the parts that turn values into printed text: the default wording of a value, the
 * rounding to device pixels, the font substitution and the breaking of lines. The line tests share
 * a fixture with its own font catalogue, where a style is first added and the result of that is
 * used to ask for its metrics. Widths are in millimetres and are mostly measured with the same
 * metrics under test, so the expected breaks don't hang on exact glyph widths.
 */
#include <QDateTime>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "FontCatalog.h"
#include "ValueText.h"
#include "WholePixel.h"

#include <cmath>
#include <limits>
#include <random>

using namespace reportengine;

TEST(ValueText, DefaultTextOfEachKindOfValue)
{
    // Midnight counts as a date without a time, so only the second QDateTime shows its hours.
    // Whole doubles lose their decimals, and the others take a decimal comma.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), QString()},
        {QVariant(QMetaType::fromType<QString>()), QString()}, // a typed Null
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("05/03/2024")},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QStringLiteral("05/03/2024 14:07:09")},
        {QDate(2024, 12, 31), QStringLiteral("31/12/2024")},
        {12.0, QStringLiteral("12")},
        {-3.0, QStringLiteral("-3")},
        {2.5, QStringLiteral("2,5")},
        {qlonglong(1234567), QStringLiteral("1234567")},
        {QStringLiteral("JOSÉ"), QStringLiteral("JOSÉ")},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(defaultText(value), expected) << value.typeName();
}

// Glyphs and rules go to whole device pixels; the inline rounding must give
// what std::round gives, sign of zero included, or pages would move.
TEST(WholePixel, RoundsAsTheLibraryDoes)
{
    // 0.49999999999999994 is the largest double below 0.5: adding 0.5 and cutting would give 1
    // instead of 0. 4503599627370495.5 is the largest double that still has a fraction, so from
    // there on values must pass through unchanged.
    const double cases[] = {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                            -0.49999999999999994, 1234.5, -1234.5, 1e15 + 0.5, 4503599627370495.5,
                            4.5e15, -4.5e15, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> pixels(-5000.0, 5000.0);
    std::vector<double> values(std::begin(cases), std::end(cases));
    for (int i = 0; i < 100000; ++i)
        values.push_back(pixels(random));
    for (double x : values) {
        const double expected = std::round(x);
        const double got = wholePixel(x);
        EXPECT_EQ(got, expected) << x;
        // 0.0 and -0.0 compare equal, so the sign needs its own check: -0.3 must give -0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << x;
    }
    // NaN equals nothing, itself included, so it can't go through the loop above.
    EXPECT_TRUE(std::isnan(wholePixel(std::numeric_limits<double>::quiet_NaN())));
}

class TextLayout : public ::testing::Test {
protected:
    FontCatalog fonts;
    const TextMetrics& metrics(const FontStyle& style) { return fonts.metrics(fonts.add(style)); }
};

TEST_F(TextLayout, ArialStandsInAsLiberationSans)
{
    EXPECT_EQ(FontCatalog::substituteFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FontCatalog::substituteFamily(QStringLiteral("verdana")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(fonts.font(fonts.add(FontStyle{QStringLiteral("Arial"), 7}))).family(),
              QStringLiteral("Liberation Sans"));
    // Arial's metrics: the em box of a 10 pt text is 3.528 mm, the digits half of it.
    const TextMetrics& m = metrics(FontStyle{QStringLiteral("Arial"), 10});
    // Ten digits of 0.556 em at 10 pt: 10 * 0.556 * 3.528 mm = 19.6 mm.
    EXPECT_NEAR(m.advance(QStringLiteral("0123456789")), 10 * 0.556 * 25.4 / 72 * 10, 0.1);
    EXPECT_NEAR(m.lineSpacing(), 1.149 * 10 * 25.4 / 72, 0.05);
}

TEST_F(TextLayout, BreaksLinesAtBlanksAndInsideOverlongWordsOnly)
{
    const TextMetrics& m = metrics(FontStyle{QStringLiteral("Arial"), 7});
    struct Case {
        QString text;
        double width;
        QStringList expected;
    };
    // The extra 0.01 mm keeps a text that fits exactly from being broken by a rounding error.
    const double wide = m.advance(QStringLiteral("AGROPECUÁRIA SANTA")) + 0.01;
    // The blanks at a break vanish, however many there are. "\r\n" and "\n" both end a line, an
    // empty line is kept, and a word wider than the cell is cut where it fills the width: 4, 4 and
    // 2 digits.
    const Case cases[] = {
        {QStringLiteral("JOSÉ DA SILVA"), 100, {QStringLiteral("JOSÉ DA SILVA")}},
        {QStringLiteral("AGROPECUÁRIA SANTA HELENA"), wide, {QStringLiteral("AGROPECUÁRIA SANTA"), QStringLiteral("HELENA")}},
        {QStringLiteral("AGROPECUÁRIA   SANTA"), m.advance(QStringLiteral("AGROPECUÁRIA")) + 0.01,
         {QStringLiteral("AGROPECUÁRIA"), QStringLiteral("SANTA")}},
        {QStringLiteral("C1\r\nC2\nC3"), 100, {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}},
        {QStringLiteral("A\n\nB"), 100, {QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {QStringLiteral("1234567890"), m.advance(QStringLiteral("1234")) + 0.01,
         {QStringLiteral("1234"), QStringLiteral("5678"), QStringLiteral("90")}},
    };
    std::vector<TextLine> lines;
    for (const Case& c : cases) {
        // The same vector serves all cases, so breakLines has to replace what the case before left
        // in it.
        m.breakLines(c.text, c.width, lines);
        QStringList got;
        for (const TextLine& line : lines) {
            got << line.text;
            EXPECT_LE(line.width, c.width + 1e-6) << line.text.toStdString();
            EXPECT_NEAR(line.width, m.advance(line.text), 1e-6);
        }
        EXPECT_EQ(got, c.expected) << c.text.toStdString();
        // lineCount must agree with breakLines, or a height reckoned from it would not fit the
        // lines.
        EXPECT_EQ(m.lineCount(c.text, c.width), c.expected.size());
    }
}

TEST_F(TextLayout, TextsOutsideTheGlyphTableGoThroughShaping)
{
    const TextMetrics& m = metrics(FontStyle{QStringLiteral("Arial"), 8});
    const QString cyrillic = QStringLiteral("Привет мир привет мир привет");
    std::vector<TextLine> lines;
    // Half the text's width forces at least two lines.
    const double width = m.advance(cyrillic) / 2;
    m.breakLines(cyrillic, width, lines);
    ASSERT_GE(lines.size(), 2u);
    for (const TextLine& line : lines) {
        EXPECT_FALSE(line.direct);
        EXPECT_LE(line.width, width + 1e-6);
    }
    // Accented Portuguese letters are in the glyph table and need no shaping.
    EXPECT_TRUE(m.singleLine(QStringLiteral("AÇÃO")).direct);
}
