#pragma once
// Data contracts as JSON, by the registry's property names, for people who
// integrate by hand (antemortem soap call): a contract is an object, an array
// a JSON array, nil null; decimals travel as strings (their exact text),
// dates as xs:dateTime strings, enumerations as member names, byte arrays as
// base64. Only the properties a message would carry are written.
#include <QJsonObject>

#include "services/DataContract.h"

namespace services::soap {

QJsonObject contractToJson(const DataContract& contract);
// Fills contract from object; an unknown property or a value that does not
// fit throws DataContractError naming the property's path.
void fillFromJson(DataContract& contract, const QJsonObject& object);

} // namespace services::soap
