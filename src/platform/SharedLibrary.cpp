#include "SharedLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

// An address inside whatever module links this code.
const char moduleAnchor = 0;

// A bare file name found in the folder of the module holding this code.
// Looked up here rather than left to the loader: the loader finds a module's
// own folder through the runpath of the object that calls dlopen, and that
// is not this module when dlopen is intercepted (sanitizer builds).
std::string besideThisModule(const std::string& fileName)
{
    if (fileName.find('/') != std::string::npos)
        return {};
    const std::string module = pathOfModuleContaining(&moduleAnchor);
    if (module.empty())
        return {};
    const auto candidate = std::filesystem::path(module).parent_path() / fileName;
    std::error_code error;
    return std::filesystem::is_regular_file(candidate, error) ? candidate.string() : std::string();
}

} // namespace

SharedLibrary::~SharedLibrary()
{
    unload();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::load(const std::string& nameOrPath)
{
    unload();
    error_.clear();
    if (nameOrPath.empty()) {
        error_ = "empty library name";
        return false;
    }
    const std::string beside = besideThisModule(nameOrPath);
    handle_ = ::dlopen(beside.empty() ? nameOrPath.c_str() : beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = ::dlerror();
        error_ = reason ? reason : "cannot load " + nameOrPath;
        return false;
    }
    return true;
}

void SharedLibrary::unload()
{
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::string sharedLibraryFileName(std::string_view baseName)
{
    return "lib" + std::string(baseName) + ".so";
}

std::string pathOfModuleContaining(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    const auto absolute = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

} // namespace platform
