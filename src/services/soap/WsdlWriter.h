#pragma once
// WSDL 1.1 with XML Schema types for one interface of the registry, so that
// other SOAP tools can talk to the same interface: document/literal wrapped
// for the document-style interfaces, RPC/encoded (SOAP 1.1 encoding, SOAP
// arrays) for the others. Only the types the interface's operations reach
// are written, one schema per namespace.
#include <QByteArray>
#include <QString>

#include "services/BindingRegistry.h"

namespace services::soap {

// endpoint: the service address written into the WSDL's port (the module
// holds none; callers pass one, "http://localhost/<interface>" otherwise).
QByteArray writeWsdl(const BindingRegistry& registry, const BindingInterface& iface, const QString& endpoint = {});

} // namespace services::soap
