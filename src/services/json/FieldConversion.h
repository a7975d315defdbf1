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
#include <QJsonValue>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <optional>
#include <stdexcept>

#include "TDeDadosParaJSON.h"

namespace services::json {

// Why a value cannot become its field's type, in words for the user.
class ConversionFailure : public std::runtime_error {
public:
    explicit ConversionFailure(const QString& reason) : std::runtime_error(reason.toStdString()), text(reason) {}
    QString text;
};

// Throws ConversionFailure.
std::optional<QJsonValue> toJsonValue(const QVariant& value, TJSONTipoCampo type, const QTimeZone& zone);

} // namespace services::json
