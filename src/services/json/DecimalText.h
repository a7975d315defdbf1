#pragma once
// Numbers as decimal text, so that amounts are rounded on the digits a person
// reads rather than on their binary approximation (1234567.005 is stored as
// 1234567.00499999989... in binary, and rounds to .01 here, as written).
#include <QString>
#include <QStringView>
#include <optional>

namespace services::json {

// A decimal number: sign, significant digits (no leading zeros; empty for
// zero) and the power of ten of the last digit.
struct DecimalNumber {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    // True when the value has no fraction.
    bool isIntegral() const;
};

// Reads [+-]digits[.digits][e[+-]digits] (".5" and "5." too), surrounding
// blanks allowed; nothing for any other text, infinities and NaN included.
std::optional<DecimalNumber> parseDecimal(QStringView text);

// The shortest decimal text that reads back as the same double.
QString shortestText(double value);

// Largest number of digits an amount in cents may have: up to 15 significant
// digits a double carries a decimal exactly (9,999,999,999,999.99).
inline constexpr int kMaxCentsDigits = 15;

// The amount rounded to two decimals, half away from zero, as "-123.45";
// nothing when it needs more than kMaxCentsDigits digits.
std::optional<QString> roundToCents(const DecimalNumber& value);

} // namespace services::json
