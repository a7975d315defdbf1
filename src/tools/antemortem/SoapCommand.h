#pragma once
#include <QStringList>

namespace cli {

// antemortem soap call INTERFACE OPERATION --endpoint URL --params FILE.json [--timeout MS]
// Exit codes: 0 the result printed as JSON, 2 bad arguments, 3 transport error or SOAP fault.
int runSoap(const QStringList& arguments);

} // namespace cli
