#pragma once
// The host's side of the connection hand-over: it leaves its connection
// parameters for its own session (never a password) and calls DBSync; when
// the module refuses, the rows it did not consume are removed again.
#include <QString>
#include <utility>
#include <vector>

namespace host {

class HostSession;
class ModuleLibrary;

using SessionParameters = std::vector<std::pair<QString, QString>>;

SessionParameters sessionParameters(const HostSession& session, int language, qint64 company);

// Throws StartupError when the module refuses the connection.
void handConnectionToModule(HostSession& session, ModuleLibrary& module, const SessionParameters& parameters);

} // namespace host
