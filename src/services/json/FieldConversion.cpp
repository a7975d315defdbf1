#include "FieldConversion.h"
#include "DecimalText.h"

#include <QDateTime>
#include <cmath>

#include "datalayer/DateTime.h"

namespace services::json {

namespace {

bool isInteger(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::Long
           || t == QMetaType::Short || t == QMetaType::UShort;
}

// The value as quoted in an error, cut short when long.
QString quoted(const QVariant& v)
{
    QString text = v.typeId() == QMetaType::Double ? shortestText(v.toDouble()) : v.toString();
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

[[noreturn]] void refuse(const QVariant& v, const char* what)
{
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
        if (!std::isfinite(d))
            return std::nullopt;
        return parseDecimal(shortestText(d));
    }
    if (v.typeId() == QMetaType::QString)
        return parseDecimal(v.toString());
    return std::nullopt;
}

QJsonValue toText(const QVariant& v)
{
    if (isInteger(v) || v.typeId() == QMetaType::ULongLong)
        return v.toString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return shortestText(d);
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QLatin1String(kShortDateFormat));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(QLatin1String(kShortDateFormat));
        return dt.toString(QLatin1String(kShortDateFormat) + QStringLiteral(" HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::QByteArray)
        refuse(v, "um texto (valor binário)");
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

QJsonValue toNumeric(const QVariant& v)
{
    if (isInteger(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (!std::isfinite(v.toDouble()))
            refuse(v, "um número válido");
        return v.toDouble();
    }
    const auto decimal = decimalOf(v);
    if (!decimal)
        refuse(v, "um número válido");
    if (decimal->isIntegral()) {
        bool ok = false;
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    return v.toString().trimmed().toDouble();
}

QJsonValue toInteger(const QVariant& v)
{
    if (isInteger(v))
        return v.toLongLong();
    const auto decimal = decimalOf(v);
    if (!decimal || !decimal->isIntegral())
        refuse(v, "um número inteiro");
    // Whole digits only: the fraction is all zeros.
    QByteArray digits = decimal->digits;
    if (decimal->exponent < 0)
        digits.chop(-decimal->exponent);
    else
        digits.append(QByteArray(decimal->exponent, '0'));
    bool ok = false;
    const qint64 whole = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        refuse(v, "um número inteiro dentro do limite");
    return decimal->negative ? -whole : whole;
}

QJsonValue toBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isInteger(v) || v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == 0 || d == 1)
            return d == 1;
        refuse(v, "um valor lógico (0/1, S/N, T/F, true/false)");
    }
    const QString text = v.toString().trimmed();
    static const QStringList truths{QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("true")};
    static const QStringList falsehoods{QStringLiteral("0"), QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("false")};
    if (truths.contains(text, Qt::CaseInsensitive))
        return true;
    if (falsehoods.contains(text, Qt::CaseInsensitive))
        return false;
    refuse(v, "um valor lógico (0/1, S/N, T/F, true/false)");
}

// A date-time with its zone when the value names one; a bare date and time
// ("as written") otherwise.
struct Moment {
    QDate date;
    QTime time;
    std::optional<int> offsetSeconds;
};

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
        if (dt.isValid() && (dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::UTC))
            return Moment{dt.date(), dt.time(), dt.offsetFromUtc()};
    }
    return std::nullopt;
}

QJsonValue toDate(const QVariant& v)
{
    const auto moment = momentOf(v);
    if (!moment || !moment->date.isValid())
        refuse(v, "uma data válida");
    return moment->date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3").arg(sign).arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QJsonValue toDateTime(const QVariant& v, const QTimeZone& zone)
{
    const auto moment = momentOf(v);
    if (!moment || !moment->date.isValid() || !moment->time.isValid())
        refuse(v, "uma data e hora válidas");
    const int offset = moment->offsetSeconds
                           ? *moment->offsetSeconds
                           : QDateTime(moment->date, moment->time, zone).offsetFromUtc();
    const QString time = moment->time.msec() != 0 ? moment->time.toString(QStringLiteral("HH:mm:ss.zzz"))
                                                   : moment->time.toString(QStringLiteral("HH:mm:ss"));
    return moment->date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time + offsetText(offset);
}

QJsonValue toMoney(const QVariant& v)
{
    const auto decimal = decimalOf(v);
    if (!decimal)
        refuse(v, "um valor monetário válido");
    const auto cents = roundToCents(*decimal);
    if (!cents)
        refuse(v, "um valor monetário dentro do limite (15 algarismos)");
    return cents->toDouble();
}

} // namespace

std::optional<QJsonValue> toJsonValue(const QVariant& value, TJSONTipoCampo type, const QTimeZone& zone)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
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

} // namespace services::json
