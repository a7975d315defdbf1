#pragma once
// Data contracts as JSON, by the registry's property names, for people who
// integrate by hand (antemortem soap call): a contract is an object, an array
// a JSON array, nil null; decimals travel as strings (their exact text),
// dates as xs:dateTime strings, enumerations as member names, byte arrays
// (also inside a variant) as base64. Only the properties a message would carry are written.
#include <QHash>
#include <QJsonObject>

#include "services/DataContract.h"

namespace services::soap {

// The text of each number of a JSON document, by its path as fillFromJson
// names properties ("protocolo.Protocolo", "itens[2].Valor").
using JsonNumberTexts = QHash<QString, QString>;
// json must be text that QJsonDocument accepts.
JsonNumberTexts jsonNumberTexts(const QByteArray& json);

// Integers are JSON numbers with every digit; a double that JSON cannot
// carry (infinite, NaN, negative zero) is its xs:double text.
QJsonObject contractToJson(const DataContract& contract);
// Fills contract from object; an unknown property or a value that does not
// fit (an integer outside its type's range among them) throws
// DataContractError naming the property's path. numbers, from the object's
// JSON text, give integers, decimals and the sign of zero exactly as written
// (a JSON number read into a double keeps 53 bits).
void fillFromJson(DataContract& contract, const QJsonObject& object, const JsonNumberTexts& numbers = {});

} // namespace services::soap
