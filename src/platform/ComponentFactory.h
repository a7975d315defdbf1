#pragma once
// Creating an object of a registered component class: look the class up in
// the component registry, load its library and ask the library for a new
// object. The library stays loaded as long as the object lives.
#include "ComponentObject.h"
#include "ComponentRegistry.h"
#include "SharedLibrary.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A failed creation or call, with the component result code.
class ComponentFailure : public std::runtime_error {
public:
    ComponentFailure(HResult code, const std::string& message)
        : std::runtime_error(message), code_(code)
    {
    }
    HResult code() const { return code_; }

private:
    HResult code_;
};

// One component object and the library that made it.
class ComponentInstance {
public:
    ComponentInstance(SharedLibrary library, IComponentObject* object);
    ~ComponentInstance();
    ComponentInstance(ComponentInstance&& other) noexcept;
    ComponentInstance& operator=(ComponentInstance&&) = delete;
    ComponentInstance(const ComponentInstance&) = delete;
    ComponentInstance& operator=(const ComponentInstance&) = delete;

    // The object's interface with the given identifier; throws
    // ComponentFailure (kNoInterface) when the object does not have it.
    template <typename Interface>
    Interface* query(const char* iid) const
    {
        return static_cast<Interface*>(queryInterface(iid));
    }

private:
    void* queryInterface(const char* iid) const;

    SharedLibrary library_;
    IComponentObject* object_;
};

// Creates an object of the class, registered for the current user or else for
// the machine. Throws ComponentFailure: kClassNotRegistered when no registry
// knows the class, kErrorInLibrary when its library cannot be loaded or lacks
// the entry point, or the library's own code.
ComponentInstance createComponentInstance(std::string_view clsid);
// The same with the class looked up in one given registry.
ComponentInstance createComponentInstance(std::string_view clsid, const ComponentRegistry& registry);

} // namespace platform
