/*
 * Keeps class registrations as lines of text and handles the file as a whole: a lookup reads and
 * parses it, a change parses it, edits the list and writes everything back. Nothing is cached
 * between calls, so each lookup sees the file's current content. Identifiers are normalized on
 * both sides of a comparison, so their spelling in the file does not matter.
 */
#include "ComponentRegistry.h"
#include "CommonDataFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

struct Entry {
    std::string clsid;
    std::string library;
};

// Lines that do not start with '{' or have no '=' are skipped, so the next change writes the file
// back without them.
std::vector<Entry> parse(const std::string& content)
{
    std::vector<Entry> entries;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // The first '=' splits the line, so a path may contain more of them: "{AB}=/opt/x=1.so"
        // gives "{AB}" and "/opt/x=1.so".
        const auto separator = line.find('=');
        if (line.empty() || line.front() != '{' || separator == std::string::npos)
            continue;
        entries.push_back({line.substr(0, separator), line.substr(separator + 1)});
    }
    return entries;
}

std::string format(const std::vector<Entry>& entries)
{
    std::string content;
    for (const auto& entry : entries)
        content += entry.clsid + '=' + entry.library + '\n';
    return content;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

ComponentRegistry::ComponentRegistry() : file_(defaultFile()) {}

ComponentRegistry::ComponentRegistry(std::filesystem::path file) : file_(std::move(file)) {}

ComponentRegistry ComponentRegistry::forCurrentUser()
{
    const std::filesystem::path folder = userDataFolder();
    // An empty path stands for no registry: read() then finds no classes and write() throws.
    return ComponentRegistry(folder.empty() ? std::filesystem::path() : folder / "component-registry" / "classes");
}

std::optional<std::filesystem::path> ComponentRegistry::lookUp(std::string_view clsid)
{
    if (auto own = forCurrentUser().libraryOf(clsid))
        return own;
    return ComponentRegistry().libraryOf(clsid);
}

std::filesystem::path ComponentRegistry::defaultFile()
{
    return commonDataFolder() / "component-registry" / "classes";
}

std::string ComponentRegistry::normalizedClassId(std::string_view clsid)
{
    // Braces are stripped only as a pair, then put back: "{ab-1}" and "AB-1" both become "{AB-1}".
    std::string inner(clsid);
    if (inner.size() >= 2 && inner.front() == '{' && inner.back() == '}')
        inner = inner.substr(1, inner.size() - 2);
    std::transform(inner.begin(), inner.end(), inner.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return '{' + inner + '}';
}

std::string ComponentRegistry::read() const
{
    if (file_.empty())
        return {};
    std::ifstream in(file_, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::optional<std::filesystem::path> ComponentRegistry::libraryOf(std::string_view clsid) const
{
    const std::string wanted = normalizedClassId(clsid);
    for (const auto& entry : parse(read())) {
        // An entry without a path does not end the search; a later one for the same class can
        // still match.
        if (normalizedClassId(entry.clsid) == wanted && !entry.library.empty())
            return std::filesystem::path(entry.library);
    }
    return std::nullopt;
}

void ComponentRegistry::registerClass(std::string_view clsid, const std::filesystem::path& library)
{
    // A line break in the path would split the entry in two when the file is parsed again.
    const std::string path = library.string();
    if (path.empty() || path.find_first_of("\n\r") != std::string::npos)
        throw std::runtime_error("invalid library path for the component registry: " + path);
    const std::string id = normalizedClassId(clsid);
    auto entries = parse(read());
    // Erases every spelling of the identifier, so exactly one entry for the class remains after
    // the append.
    std::erase_if(entries, [&](const Entry& e) { return normalizedClassId(e.clsid) == id; });
    entries.push_back({id, path});
    write(format(entries));
}

void ComponentRegistry::unregisterClass(std::string_view clsid)
{
    const std::string id = normalizedClassId(clsid);
    auto entries = parse(read());
    const auto removed =
        std::erase_if(entries, [&](const Entry& e) { return normalizedClassId(e.clsid) == id; });
    // An unknown class leaves the file untouched, so no write access is needed for it.
    if (removed > 0)
        write(format(entries));
}

void ComponentRegistry::write(const std::string& content) const
{
    if (file_.empty())
        throw std::runtime_error("no folder for the component registry");
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error)
        throw std::runtime_error("cannot create " + file_.parent_path().string() + ": " + error.message());

    // Write a new file beside the registry and move it over the old one.
    std::random_device random;
    // In the same folder, so that the rename stays within one file system.
    const auto temporary =
        file_.parent_path() / ('.' + file_.filename().string() + '.' + std::to_string(random()));
    {
        // The "x" makes fopen fail when the name already exists, so another writer's file is never
        // overwritten.
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temporary.c_str(), "wbx"));
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
        const bool written = std::fwrite(content.data(), 1, content.size(), out.get()) == content.size();
        // Closing flushes buffered data, so a full disk may show only here. release() keeps the
        // deleter from closing the file a second time.
        const bool closed = std::fclose(out.release()) == 0;
        if (!written || !closed) {
            std::filesystem::remove(temporary, error);
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        // A separate code, so that the cleanup does not overwrite the rename's error before it is
        // reported.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot replace " + file_.string() + ": " + error.message());
    }
}

} // namespace platform
