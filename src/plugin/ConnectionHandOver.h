#pragma once
// The hand-over of the host's database connection to the module.
#include "datalayer/Engine.h"

class TDatabase;

namespace module {

// Attaches Database1 to the host's connection, replaces its parameter list by
// the session parameters the host left in the database (consuming them) and
// switches the module to the host's LANGUAGE. Catches nothing: what was done
// before an error stays done (a refused handle leaves Database1 closed; a
// failed read or delete keeps the old parameters and language).
void DBSync(hDBIDb hostDatabase);

// The LANGUAGE parameter as a language number: 1 when missing or not an integer.
int languageParameter(const TDatabase& database);

} // namespace module
