// Registers the SOAP bindings of the outside services when the library is
// loaded, before any export can be called, and frees them when it is unloaded.
#include "services/BindingRegistry.h"

namespace {

struct ServiceBindingsAtLoad {
    // A table that cannot be read leaves the registry empty with its reason in
    // lastError(); loading the module goes on, since nothing else depends on it.
    ServiceBindingsAtLoad() { services::BindingRegistry::instance().registerAll(); }
    ~ServiceBindingsAtLoad() { services::BindingRegistry::instance().clear(); }
};

const ServiceBindingsAtLoad registerAtLoad;

} // namespace
