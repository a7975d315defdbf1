// Decimal reading and the rounding of amounts to cents on their decimal digits.
#include <gtest/gtest.h>

#include "services/json/DecimalText.h"

using namespace services::json;

namespace {

// Each text is parsed first and then rounded, and the result is compared as text, so two decimals
// and the absence of a minus sign on zero are checked too. For "2.675" the digit after the cents
// is exactly 5, giving 2.68; the nearest double lies just below 2.675 and would give 2.67.
TEST(DecimalTextTest, RoundsToCentsHalfAwayFromZeroOnTheWrittenDigits)
{
    struct Case {
        const char* text;
        const char* cents; // nullptr: beyond the digits an amount may have
    };
    const Case cases[] = {
        {"0.30000000000000004", "0.30"}, // 0.1 + 0.2 in binary
        {"1234567.005", "1234567.01"},   // binary rounding would give .00
        {"2.675", "2.68"},
        {"-2.675", "-2.68"},
        {"2.665", "2.67"},               // not to even: away from zero
        {"0.005", "0.01"},
        {"0.0049999", "0.00"},
        {"-0.004", "0.00"},              // no negative zero
        {"9.995", "10.00"},
        {"99999.999", "100000.00"},
        {"10", "10.00"},
        {"007.1", "7.10"},
        {".5", "0.50"},
        {"5.", "5.00"},
        {"1e2", "100.00"},
        {"5E-3", "0.01"},
        {"1.5e-7", "0.00"},
        {"0", "0.00"},
        {"  +12.345 ", "12.35"},
        {"9999999999999.99", "9999999999999.99"},
        {"99999999999999.99", nullptr},
        {"9999999999999.995", nullptr},  // rounds up past the limit
        {"1e15", nullptr},
    };
    for (const Case& c : cases) {
        const auto decimal = parseDecimal(QString::fromLatin1(c.text));
        ASSERT_TRUE(decimal) << c.text;
        const auto cents = roundToCents(*decimal);
        // A nullptr row must still parse: the refusal has to come from the rounding.
        // "9999999999999.995" has thirteen digits before the point, but rounding carries it to
        // 10000000000000.00, which has fourteen.
        if (c.cents == nullptr) {
            EXPECT_FALSE(cents) << c.text << " gave " << qPrintable(cents.value_or("?"));
        } else {
            ASSERT_TRUE(cents) << c.text;
            EXPECT_EQ(*cents, QString::fromLatin1(c.cents)) << c.text;
        }
    }
}

// "1e999999" is well formed but refused while parsing, unlike "1e15", which parses and fails only
// when rounded to cents.
TEST(DecimalTextTest, RefusesWhatIsNotADecimalNumber)
{
    for (const char* text : {"", " ", "abc", "1,5", "1.234,56", "R$ 10", "1e", "1e+", "--1", "+-1", ".", "1.2.3",
                             "inf", "nan", "0x10", "1 000", "1e999999"})
        EXPECT_FALSE(parseDecimal(QString::fromLatin1(text))) << '"' << text << '"';
}

// The value decides, not the way it is written: "1200e-2" is 12 and so whole, while "5e-1" is 0.5.
TEST(DecimalTextTest, TellsWholeNumbersFromFractions)
{
    struct Case {
        const char* text;
        bool integral;
    };
    for (const Case& c : {Case{"12", true}, Case{"12.000", true}, Case{"1200e-2", true}, Case{"1e3", true},
                          Case{"12.5", false}, Case{"0.001", false}, Case{"5e-1", false}, Case{"-0.0", true}})
        EXPECT_EQ(parseDecimal(QString::fromLatin1(c.text))->isIntegral(), c.integral) << c.text;
}

} // namespace
