/*
 * Turns a data value into its printed text by its stored type, with fixed formats for dates,
 * numbers and booleans and Qt's own conversion for the rest.
 */
#include "ValueText.h"

#include <QDateTime>
#include <cmath>

namespace reportengine {

namespace {

QString dateTimeText(const QDateTime& value)
{
    // Exactly midnight counts as carrying no time.
    if (value.time().msecsSinceStartOfDay() == 0)
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString numberText(double value)
{
    // 1500.0 gives "1500" and 12.5 gives "12,5". The limit keeps the cast within qint64.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString defaultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace reportengine
