/*
 * Parses decimal text into sign, digits and a power of ten, and rounds such numbers to cents by
 * working on the digits alone. A double enters through shortestText, whose result parseDecimal can
 * read when the value is finite. parseDecimal strips leading zeros and gives zero one single form,
 * and both isIntegral and roundToCents depend on that.
 */
#include "DecimalText.h"

#include <QLocale>

namespace services::json {

bool DecimalNumber::isIntegral() const
{
    if (exponent >= 0 || isZero())
        return true;
    // The digits after the point are all zero (trailing zeros kept from the text).
    const qsizetype fraction = -static_cast<qsizetype>(exponent);
    // More decimal places than digits means a nonzero value below one: 0.05 is digits "5" with
    // exponent -2.
    if (fraction > digits.size())
        return false;
    for (qsizetype i = digits.size() - fraction; i < digits.size(); ++i)
        if (digits.at(i) != '0')
            return false;
    return true;
}

std::optional<DecimalNumber> parseDecimal(QStringView text)
{
    text = text.trimmed();
    DecimalNumber out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        out.negative = text[i] == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    int digitCount = 0;
    int fractionDigits = 0;
    while (isDigit(i)) {
        out.digits.append(static_cast<char>(text[i++].unicode()));
        ++digitCount;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            out.digits.append(static_cast<char>(text[i++].unicode()));
            ++digitCount;
            ++fractionDigits;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i)) {
            exponent = exponent * 10 + (text[i++].unicode() - u'0');
            // Checked after each digit, so the int cannot overflow however long the exponent is.
            if (exponent > 100000)
                return std::nullopt; // far beyond any amount or count
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left over refuses the whole text, so "12abc" and "1,5" give nothing.
    if (i != n)
        return std::nullopt;
    // Each digit read after the point lowers the exponent by one: "12.50" gives digits "1250" and
    // exponent -2, "1.2e3" gives "12" and 2.
    out.exponent = exponent - fractionDigits;
    qsizetype leading = 0;
    while (leading < out.digits.size() && out.digits.at(leading) == '0')
        ++leading;
    out.digits.remove(0, leading);
    // Zero keeps neither sign nor exponent, so "-0.00" equals "0".
    if (out.isZero()) {
        out.negative = false;
        out.exponent = 0;
    }
    return out;
}

QString shortestText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

// Adds one to a run of decimal digits, growing it when it carries out.
void increment(QByteArray& digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

} // namespace

// Example: 2.345 is digits "2345" with exponent -3, so shift is -1 and one digit is dropped. That
// digit is 5, so "234" becomes "235" and the text is "2.35".
std::optional<QString> roundToCents(const DecimalNumber& value)
{
    // The amount in cents is digits x 10^(exponent + 2).
    QByteArray cents;
    const qsizetype shift = static_cast<qsizetype>(value.exponent) + 2;
    if (value.isZero()) {
        cents = "0";
    } else if (shift >= 0) {
        // Tested before the zeros are appended, so a huge exponent never allocates a huge buffer.
        if (value.digits.size() + shift > kMaxCentsDigits)
            return std::nullopt;
        cents = value.digits + QByteArray(shift, '0');
    } else {
        const qsizetype dropped = -shift;
        // Zero or negative when all digits are dropped: 0.005 keeps 0 digits and rounds up to one
        // cent, 0.0004 gives -1 and stays zero.
        const qsizetype kept = value.digits.size() - dropped;
        // The first digit dropped decides, half away from zero: 5 or more
        // rounds the magnitude up whatever follows it.
        const char first = kept >= 0 ? value.digits.at(kept) : '0';
        cents = kept > 0 ? value.digits.left(kept) : QByteArray("0");
        if (first >= '5')
            increment(cents);
    }
    qsizetype leading = 0;
    while (leading + 1 < cents.size() && cents.at(leading) == '0')
        ++leading;
    cents.remove(0, leading);
    // Checked again because rounding can carry into one more digit: fifteen nines become a 1 and
    // fifteen zeros.
    if (cents.size() > kMaxCentsDigits)
        return std::nullopt;
    const bool zero = cents == "0";
    // At least three digits leave one before the point: "5" becomes "005", then "0.05".
    while (cents.size() < 3)
        cents.prepend('0');
    QString text = QString::fromLatin1(cents);
    text.insert(text.size() - 2, QLatin1Char('.'));
    // An amount that rounds to zero loses its sign, so -0.004 gives "0.00".
    if (value.negative && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace services::json
