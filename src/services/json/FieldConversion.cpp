/*
 * Converts database values to typed JSON scalars and writes them as JSON. convertField leaves out
 * null and empty values and picks a converter by field type; a converter either returns a
 * JsonScalar or throws ConversionFailure through refuse(). Texts bound for number fields pass
 * through decimalOf, as do doubles for integer and money fields, so fractions and rounding are
 * judged on decimal digits. Date fields pass through momentOf, which keeps a zone only where the
 * value carries one. The scalar then goes to toJsonValue, or to appendJson, which writes straight
 * into a byte buffer.
 */
#include "FieldConversion.h"
#include "DecimalText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "datalayer/DateTime.h"

namespace services::json {

namespace {

// Only types whose full range fits qint64. ULongLong is left out because it can exceed that range,
// so callers treat it separately.
bool isInteger(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::Long
           || t == QMetaType::Short || t == QMetaType::UShort;
}

// The text a QString variant holds, without a conversion.
const QString& textOf(const QVariant& v)
{
    // Valid only after the caller has checked that the type is QString; the cast itself checks
    // nothing. The reference lives no longer than the variant's data.
    return *static_cast<const QString*>(v.constData());
}

// The value as quoted in an error, cut short when long.
QString quoted(const QVariant& v)
{
    QString text = v.typeId() == QMetaType::Double ? shortestText(v.toDouble()) : v.toString();
    // The cut leaves 57 characters plus three dots, so the quoted text stays within 60.
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

[[noreturn]] void refuse(const QVariant& v, const char* what)
{
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the user's
    // value is not replaced.
    throw ConversionFailure(QStringLiteral("%1 não é %2").arg(quoted(v), QString::fromUtf8(what)));
}

// The value written in decimal: integers and texts as they are, doubles
// through their shortest exact text.
std::optional<DecimalNumber> decimalOf(const QVariant& v)
{
    if (isInteger(v))
        return parseDecimal(QString::number(v.toLongLong()));
    if (v.typeId() == QMetaType::ULongLong)
        return parseDecimal(QString::number(v.toULongLong()));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Infinities and NaN have no decimal digits; callers take the empty result as a refusal.
        if (!std::isfinite(d))
            return std::nullopt;
        return parseDecimal(shortestText(d));
    }
    if (v.typeId() == QMetaType::QString)
        return parseDecimal(v.toString());
    // Other types, such as booleans, dates and binary values, are not read as numbers.
    return std::nullopt;
}

JsonScalar toText(const QVariant& v)
{
    if (isInteger(v) || v.typeId() == QMetaType::ULongLong)
        return JsonScalar(v.toString());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Whole values go through qint64 because the 'g' format may switch to an exponent, which a
        // text field should not show. The bound keeps the cast in range.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return JsonScalar(QString::number(static_cast<qint64>(d)));
        return JsonScalar(shortestText(d));
    }
    if (v.typeId() == QMetaType::QDate)
        return JsonScalar(v.toDate().toString(QLatin1String(kShortDateFormat)));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as a date without a time, so the time part is dropped.
        if (dt.time().msecsSinceStartOfDay() == 0)
            return JsonScalar(dt.date().toString(QLatin1String(kShortDateFormat)));
        return JsonScalar(dt.toString(QLatin1String(kShortDateFormat) + QStringLiteral(" HH:mm:ss")));
    }
    if (v.typeId() == QMetaType::QByteArray)
        refuse(v, "um texto (valor binário)");
    if (v.typeId() == QMetaType::Bool)
        return JsonScalar(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    if (v.typeId() == QMetaType::QString)
        return JsonScalar(textOf(v));
    return JsonScalar(v.toString());
}

JsonScalar toNumeric(const QVariant& v)
{
    if (isInteger(v))
        return JsonScalar(v.toLongLong());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (!std::isfinite(v.toDouble()))
            refuse(v, "um número válido");
        return JsonScalar(v.toDouble());
    }
    const auto decimal = decimalOf(v);
    if (!decimal)
        refuse(v, "um número válido");
    // A whole number in plain digits stays an integer. "5.0" or "1e3" is integral too, but
    // toLongLong rejects that spelling, so it falls through to the double below, as does a value
    // beyond qint64.
    if (decimal->isIntegral()) {
        bool ok = false;
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return JsonScalar(whole);
    }
    return JsonScalar(v.toString().trimmed().toDouble());
}

JsonScalar toInteger(const QVariant& v)
{
    if (isInteger(v))
        return JsonScalar(v.toLongLong());
    const auto decimal = decimalOf(v);
    if (!decimal || !decimal->isIntegral())
        refuse(v, "um número inteiro");
    // Whole digits only: the fraction is all zeros.
    QByteArray digits = decimal->digits;
    // isIntegral has made sure that the digits cut here are all zeros and no more than exist.
    // "12.00" is "1200" with exponent -2 and becomes "12"; "1.2e3" is "12" with exponent 2 and
    // becomes "1200".
    if (decimal->exponent < 0)
        digits.chop(-decimal->exponent);
    else
        digits.append(QByteArray(decimal->exponent, '0'));
    bool ok = false;
    // Zero has no digits at all, and toLongLong would fail on the empty text.
    const qint64 whole = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        refuse(v, "um número inteiro dentro do limite");
    return JsonScalar(decimal->negative ? -whole : whole);
}

JsonScalar toBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return JsonScalar(v.toBool());
    if (isInteger(v) || v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Only exact 0 and 1 count; 2 or 0.5 is refused rather than taken as true.
        if (d == 0 || d == 1)
            return JsonScalar(d == 1);
        refuse(v, "um valor lógico (0/1, S/N, T/F, true/false)");
    }
    // Remaining types are judged by their text, trimmed and without regard to case.
    const QString text = v.toString().trimmed();
    static const QStringList truths{QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("true")};
    static const QStringList falsehoods{QStringLiteral("0"), QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("false")};
    if (truths.contains(text, Qt::CaseInsensitive))
        return JsonScalar(true);
    if (falsehoods.contains(text, Qt::CaseInsensitive))
        return JsonScalar(false);
    refuse(v, "um valor lógico (0/1, S/N, T/F, true/false)");
}

// A date-time with its zone when the value names one; a bare date and time
// ("as written") otherwise.
struct Moment {
    QDate date;
    QTime time;
    // Empty means that no zone is known; toDateTime then works out the offset from the zone it is
    // given.
    std::optional<int> offsetSeconds;
};

// Tries the typed values first, then three text forms in turn: ISO without a zone, short date, ISO
// with a zone. A date alone gets midnight as its time, and nothing is returned when no form fits.
std::optional<Moment> momentOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return Moment{v.toDate(), QTime(0, 0), std::nullopt};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        // The data layer keeps date-times without a zone as UTC ("as
        // written"); local time is as written too.
        const bool zoned = dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::TimeZone;
        // A typed UTC value therefore gets no offset, unlike a text ending in "Z", which is given
        // offset 0 further down.
        return Moment{dt.date(), dt.time(), zoned ? std::optional<int>(dt.offsetFromUtc()) : std::nullopt};
    }
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = v.toString().trimmed();
    TDateTime plain;
    if (TDateTime::parseIso(text, &plain)) {
        const QDateTime dt = plain.toDateTime();
        return Moment{dt.date(), dt.time(), std::nullopt};
    }
    QDate shortDate;
    if (TDateTime::parseShortDate(text, &shortDate))
        return Moment{shortDate, QTime(0, 0), std::nullopt};
    // ISO 8601 with a zone: "Z" or an offset after the time.
    if (text.size() > 19 && text.at(10) == QLatin1Char('T')) {
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        // A result in local time means that the text named no zone, so it is not accepted here.
        if (dt.isValid() && (dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::UTC))
            return Moment{dt.date(), dt.time(), dt.offsetFromUtc()};
    }
    return std::nullopt;
}

// The date is taken as written: an offset in the value is ignored and never moves it to another
// day.
JsonScalar toDate(const QVariant& v)
{
    const auto moment = momentOf(v);
    if (!moment || !moment->date.isValid())
        refuse(v, "uma data válida");
    return JsonScalar(moment->date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The sign is written apart, so the division works on the magnitude: -10800 seconds is 180
    // minutes and gives "-03:00".
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3").arg(sign).arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

JsonScalar toDateTime(const QVariant& v, const QTimeZone& zone)
{
    const auto moment = momentOf(v);
    if (!moment || !moment->date.isValid() || !moment->time.isValid())
        refuse(v, "uma data e hora válidas");
    // The value's own offset wins. Otherwise the zone is asked for this very date and time, so
    // daylight saving time is respected.
    const int offset = moment->offsetSeconds
                           ? *moment->offsetSeconds
                           : QDateTime(moment->date, moment->time, zone).offsetFromUtc();
    // Milliseconds are written only when there are some.
    const QString time = moment->time.msec() != 0 ? moment->time.toString(QStringLiteral("HH:mm:ss.zzz"))
                                                   : moment->time.toString(QStringLiteral("HH:mm:ss"));
    return JsonScalar(moment->date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time + offsetText(offset));
}

// Rounds on decimal digits before going back to double: 10.005 becomes "10.01" and then the number
// 10.01. Rounding the double itself could go the other way, as its binary value may lie just below
// the half.
JsonScalar toMoney(const QVariant& v)
{
    const auto decimal = decimalOf(v);
    if (!decimal)
        refuse(v, "um valor monetário válido");
    const auto cents = roundToCents(*decimal);
    if (!cents)
        refuse(v, "um valor monetário dentro do limite (15 algarismos)");
    return JsonScalar(cents->toDouble());
}

} // namespace

std::optional<JsonScalar> convertField(const QVariant& value, TJSONTipoCampo type, const QTimeZone& zone)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    // An empty QString need not be null, so it needs its own test. A text of blanks passes and is
    // left to the converter.
    if (value.typeId() == QMetaType::QString && textOf(value).isEmpty())
        return std::nullopt;
    switch (type) {
    case TJSONTipoCampo::tpString: return toText(value);
    case TJSONTipoCampo::tpNumeric: return toNumeric(value);
    case TJSONTipoCampo::tpInteger: return toInteger(value);
    case TJSONTipoCampo::tpBoolean: return toBoolean(value);
    case TJSONTipoCampo::tpDate: return toDate(value);
    case TJSONTipoCampo::tpDateTime: return toDateTime(value, zone);
    case TJSONTipoCampo::tpMoney: return toMoney(value);
    }
    return std::nullopt;
}

QJsonValue toJsonValue(const JsonScalar& value)
{
    // The constructor is chosen by the alternative held, so a qint64 is not turned into a double
    // on the way.
    return std::visit([](const auto& v) { return QJsonValue(v); }, value);
}

void appendJsonString(QByteArray& out, QStringView text)
{
    static const char* const hex = "0123456789abcdef";
    // Written in place: at most six bytes per character ("\u001f") and the quotes.
    const qsizetype start = out.size();
    out.resize(start + 6 * text.size() + 2);
    // Points into the buffer of out, so out must not be resized or appended to until the final
    // truncate.
    char* p = out.data() + start;
    *p++ = '"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Plain ASCII is copied as it is; only the quote and the backslash get a backslash in
        // front.
        if (c >= 0x20 && c < 0x80) {
            if (c == u'"' || c == u'\\')
                *p++ = '\\';
            *p++ = static_cast<char>(c);
        } else if (c < 0x20) {
            *p++ = '\\';
            switch (c) {
            case u'\n': *p++ = 'n'; break;
            case u'\r': *p++ = 'r'; break;
            case u'\t': *p++ = 't'; break;
            case u'\b': *p++ = 'b'; break;
            case u'\f': *p++ = 'f'; break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hex[c >> 4];
                *p++ = hex[c & 0xF];
            }
        } else {
            // Everything else as UTF-8; an unpaired surrogate becomes U+FFFD.
            char32_t code = c;
            // A valid pair is joined into one code point, and the extra ++i skips its second half.
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text[++i].unicode());
            else if (QChar::isSurrogate(c))
                code = 0xFFFD;
            // Each branch writes the lead byte and any middle bytes; the last byte is shared
            // below. For U+00E9 that gives C3, then A9.
            if (code < 0x800) {
                *p++ = static_cast<char>(0xC0 | (code >> 6));
            } else if (code < 0x10000) {
                *p++ = static_cast<char>(0xE0 | (code >> 12));
                *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            } else {
                *p++ = static_cast<char>(0xF0 | (code >> 18));
                *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            }
            *p++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    *p++ = '"';
    // Cuts off the part of the worst-case space that was not used.
    out.truncate(p - out.constData());
}

void appendJson(QByteArray& out, const JsonScalar& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        appendJsonString(out, *text);
    } else if (const auto* whole = std::get_if<qint64>(&value)) {
        out += QByteArray::number(*whole);
    } else if (const auto* number = std::get_if<double>(&value)) {
        // Whole amounts without a fraction or exponent, as Qt writes them.
        const double d = *number;
        // The bound keeps the cast to qint64 exact, so 100.0 is written as 100; larger or
        // fractional values use the shortest text.
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            out += QByteArray::number(static_cast<qint64>(d));
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    } else {
        out += std::get<bool>(value) ? "true" : "false";
    }
}

} // namespace services::json
