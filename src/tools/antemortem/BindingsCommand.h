#pragma once
#include <QStringList>

namespace cli {

// antemortem bindings [--json]: the SOAP binding registry as a readable
// summary, or whole as JSON.
int runBindings(const QStringList& arguments);

} // namespace cli
