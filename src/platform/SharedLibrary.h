#pragma once
// Loading shared libraries at run time, and finding the file a loaded piece of
// code came from. Plain C++ (no Qt), so that the PDF component libraries and
// the registration program can use it as well as the module.
#include <string>
#include <string_view>

namespace platform {

// One loaded shared library; unloads it when destroyed.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads a library by path, or, for a bare file name, from the folder of
    // the module that holds this code (the module's own folder) and else with
    // the system's normal search order. Resolves every symbol at once, so a
    // library whose dependencies are missing does not count as loaded.
    // Returns false and keeps the reason in errorString() on failure.
    bool load(const std::string& nameOrPath);
    bool isLoaded() const { return handle_ != nullptr; }
    void unload();

    // The address of an exported symbol, or nullptr.
    void* symbol(const char* name) const;

    template <typename Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    const std::string& errorString() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// The file name of a shared library with the given base name on this
// platform ("PDFSplitMerge" -> "libPDFSplitMerge.so").
std::string sharedLibraryFileName(std::string_view baseName);

// The absolute path of the executable or shared library that holds the given
// code or data address; empty when it cannot be told.
std::string pathOfModuleContaining(const void* address);

} // namespace platform
