#pragma once
// Turns one database value into the JSON value of a payload field's type.
//
//   tpString    the text; numbers plainly, typed dates as dd/mm/yyyy
//   tpNumeric   a JSON number
//   tpInteger   a JSON integer; a value with a fraction is refused
//   tpBoolean   0/1, S/N, T/F, true/false (case ignored)
//   tpDate      "YYYY-MM-DD"
//   tpDateTime  ISO 8601 with the zone's offset, "YYYY-MM-DDThh:mm:ss-03:00";
//               values without a zone are read in the given zone
//   tpMoney     a JSON number with two decimals at most, rounded half away
//               from zero on the decimal digits
//
// Null and empty texts give nothing (the field is left out), as the database
// the system was written for stores an empty text as Null.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <variant>

#include "TDeDadosParaJSON.h"

namespace services::json {

// Why a value cannot become its field's type, in words for the user.
class ConversionFailure : public std::runtime_error {
public:
    explicit ConversionFailure(const QString& reason) : std::runtime_error(reason.toStdString()), text(reason) {}
    QString text;
};

// A converted value: a text, a whole number, a number with a fraction, or a
// truth value.
using JsonScalar = std::variant<QString, qint64, double, bool>;

// Throws ConversionFailure; nothing for a value that leaves the field out.
std::optional<JsonScalar> convertField(const QVariant& value, TJSONTipoCampo type, const QTimeZone& zone);

QJsonValue toJsonValue(const JsonScalar& value);
// The value as JSON text (UTF-8), as Qt's JSON writer reads it back.
void appendJson(QByteArray& out, const JsonScalar& value);
// A text as a JSON string (UTF-8), quotes included.
void appendJsonString(QByteArray& out, QStringView text);

} // namespace services::json
