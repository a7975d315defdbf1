#pragma once
// The module's start and end within one load of the library.
//
// Start (the first export called after a load runs it, once): checks that the
// process has the host's QApplication and that the call comes from its
// thread, creates the shared objects in order, each owned by the module's
// application object, and sets the module's short date format. The
// dataset-to-JSON mappings are built here too; they are freed when the
// module's code is unloaded.
//
// End (LibExit): frees the shared objects in creation order. Windows shown
// modelessly stay with the application object until the library is unloaded.
#include <vector>

#include "SharedObjects.h"

namespace module {

// The module's shared objects, in creation order.
std::vector<SharedObject> moduleSharedObjects();

class ModuleLifecycle {
public:
    // Runs the start once per load; throws Exception when the module cannot
    // run in this process or was already ended.
    static void ensureStarted();
    // Frees the shared objects; does nothing when the module never started
    // or was already ended.
    static void exit();

    static bool started();
    static bool ended();
};

} // namespace module
