#pragma once
// The agreement's API credentials for the command line: from the environment
// (ANTEMORTEM_CONVENIO_API_ID, ..._API_KEY, ..._API_SECRET) or, for a value
// the environment does not set, from a settings file's [Convenio] group
// (ApiId, ApiKey, ApiSecret). Never from the command's arguments, which
// anyone on the machine can list.
#include <QString>

#include "services/json/ConvenioCredentials.h"

namespace cli {

// `settingsFile` may be empty (environment only). Throws Exception when the
// file is named but cannot be read.
services::json::ConvenioCredentials readConvenioCredentials(const QString& settingsFile);

} // namespace cli
