#pragma once
// The binary contract between a component library and the code that creates
// its classes: result codes, the root interface every component object
// implements, and the names and types of the library's entry points.
#include <cstdint>

namespace platform {

using HResult = std::int32_t;

inline constexpr HResult kSucceeded = 0;
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kFailed = static_cast<HResult>(0x80004005u);
inline constexpr HResult kInvalidArgument = static_cast<HResult>(0x80070057u);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111u);
inline constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154u);
inline constexpr HResult kErrorInLibrary = static_cast<HResult>(0x800401F9u);
inline constexpr HResult kRegistryWriteFailed = static_cast<HResult>(0x80040151u);

inline bool succeeded(HResult result) { return result >= 0; }

// Root of every component object. Objects are created by the library and
// released through it, never deleted by the caller.
class IComponentObject {
public:
    // The object seen through the interface with the given identifier, or
    // nullptr when the object does not implement it. The pointer is the
    // interface's own pointer converted to void*.
    virtual void* QueryInterface(const char* iid) noexcept = 0;
    // Text of the last failure of a call on this object (empty when none).
    virtual const char* ErrorMessage() const noexcept = 0;
    virtual void Release() noexcept = 0;

protected:
    ~IComponentObject() = default;
};

// Entry points a component library exports with C linkage.
inline constexpr char kGetClassObjectEntry[] = "DllGetClassObject";
inline constexpr char kRegisterServerEntry[] = "DllRegisterServer";
inline constexpr char kUnregisterServerEntry[] = "DllUnregisterServer";
inline constexpr char kInstallEntry[] = "DllInstall";
// The DllInstall command line that registers for the current user only.
inline constexpr char kInstallForUser[] = "user";

extern "C" {
// Creates a new object of the class with the given identifier.
using GetClassObjectFunction = HResult (*)(const char* clsid, IComponentObject** object);
// Records (or removes) the library's classes in the component registry.
using RegisterServerFunction = HResult (*)();
// Registers (install non-zero) or unregisters as the command line says.
using InstallFunction = HResult (*)(int install, const char* commandLine);
}

} // namespace platform
