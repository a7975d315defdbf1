#pragma once
// A component registry: which library implements which class identifier.
// One text file, one "{CLSID}=path" line per class, replaced as a whole on
// every change so that readers never see half a file. The machine's registry
// lives in the common data folder and needs administrator rights to change;
// each user has one of their own in their data folder, which is looked at
// first (as per-user class registrations are).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ComponentRegistry {
public:
    // The machine's registry, in the common data folder.
    ComponentRegistry();
    explicit ComponentRegistry(std::filesystem::path file);
    // The current user's registry (no file when the user has no data folder).
    static ComponentRegistry forCurrentUser();

    static std::filesystem::path defaultFile();
    const std::filesystem::path& file() const { return file_; }

    // The library registered for a class, if any. A missing or unreadable
    // registry has no classes.
    std::optional<std::filesystem::path> libraryOf(std::string_view clsid) const;

    // Records the class with its library's absolute path, replacing an older
    // entry. Creates the registry's folder when needed. Throws
    // std::runtime_error when the registry cannot be written.
    void registerClass(std::string_view clsid, const std::filesystem::path& library);
    // Removes the class; nothing happens when it is not registered.
    void unregisterClass(std::string_view clsid);

    // "{abcd-...}" and "ABCD-..." name the same class.
    static std::string normalizedClassId(std::string_view clsid);

    // The library registered for a class for the current user, else for the
    // machine.
    static std::optional<std::filesystem::path> lookUp(std::string_view clsid);

private:
    void write(const std::string& content) const;
    std::string read() const;

    std::filesystem::path file_;
};

} // namespace platform
