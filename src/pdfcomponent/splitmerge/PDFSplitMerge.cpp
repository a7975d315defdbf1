// The merge library of the PDF component: the class CPDFSplitMergeObj with
// its interface IPDFSplitMerge, and the entry points that create it and
// register it in the component registry. The page work is the PDF kit's.
#include "PDFSplitMergeInterface.h"
#include "pdfkit/PdfKit.h"
#include "platform/ComponentRegistry.h"
#include "platform/SharedLibrary.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#define COMPONENT_ENTRY extern "C" __declspec(dllexport)
#else
#define COMPONENT_ENTRY extern "C" __attribute__((visibility("default")))
#endif

using platform::ComponentRegistry;
using platform::HResult;

namespace {

bool sameId(const char* a, const char* b)
{
    return a && b && ComponentRegistry::normalizedClassId(a) == ComponentRegistry::normalizedClassId(b);
}

std::filesystem::path fromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

bool isFile(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(fromUtf8(path), ignored);
}

// The input paths of strInFiles. "|" joins them, but it is also a character
// a path may hold, so a bar only separates where that gives existing files:
// the plain split when all its parts exist (the usual case), else the way of
// cutting with the longest first paths whose parts all exist. When there is
// none, the plain split stands and the merge names its first missing file.
std::vector<std::filesystem::path> splitInputs(const std::string& joined)
{
    // Piece boundaries: before the text, at each bar, after the text.
    std::vector<std::string::size_type> cuts{std::string::npos};
    for (auto bar = joined.find('|'); bar != std::string::npos; bar = joined.find('|', bar + 1))
        cuts.push_back(bar);
    cuts.push_back(joined.size());
    const size_t last = cuts.size() - 1;
    auto piece = [&](size_t from, size_t to) {
        const auto start = from == 0 ? 0 : cuts[from] + 1;
        return joined.substr(start, cuts[to] - start);
    };
    auto pieces = [&](const std::vector<size_t>& ends) {
        std::vector<std::filesystem::path> out;
        size_t from = 0;
        for (size_t to : ends) {
            out.push_back(fromUtf8(piece(from, to)));
            from = to;
        }
        return out;
    };

    std::vector<size_t> plain;
    bool plainExists = true;
    for (size_t i = 1; i <= last; ++i) {
        plain.push_back(i);
        plainExists = plainExists && isFile(piece(i - 1, i));
    }
    constexpr size_t kMostBarsSearched = 64; // beyond that, only the plain split
    if (plainExists || last - 1 > kMostBarsSearched)
        return pieces(plain);

    // next[i]: where the piece starting at boundary i ends, in a cutting of
    // the rest into existing files (0: there is none).
    std::vector<size_t> next(cuts.size(), 0);
    for (size_t i = last; i-- > 0;) {
        for (size_t j = last; j > i; --j) {
            if ((j == last || next[j] != 0) && isFile(piece(i, j))) {
                next[i] = j;
                break;
            }
        }
    }
    if (next[0] == 0)
        return pieces(plain);
    std::vector<size_t> ends;
    for (size_t i = 0; i != last; i = next[i])
        ends.push_back(next[i]);
    return pieces(ends);
}

class CPDFSplitMergeObj final : public IPDFSplitMerge {
public:
    void* QueryInterface(const char* iid) noexcept override
    {
        return sameId(iid, IID_IPDFSplitMerge) ? static_cast<IPDFSplitMerge*>(this) : nullptr;
    }

    const char* ErrorMessage() const noexcept override { return error_.c_str(); }

    void Release() noexcept override { delete this; }

    HResult Merge(const char* strInFiles, const char* strOutFile) noexcept override
    {
        error_.clear();
        if (!strInFiles || !*strInFiles || !strOutFile || !*strOutFile) {
            error_ = "Informe os arquivos de entrada e o arquivo de saída.";
            return platform::kInvalidArgument;
        }
        try {
            pdfkit::concatenate(splitInputs(strInFiles), fromUtf8(strOutFile));
            return platform::kSucceeded;
        } catch (const std::exception& e) {
            error_ = e.what();
        } catch (...) {
            error_ = "Erro desconhecido ao juntar os arquivos PDF.";
        }
        return platform::kFailed;
    }

private:
    std::string error_;
};

// An address inside this library, to find the library's own file.
const char libraryAnchor = 0;

} // namespace

COMPONENT_ENTRY HResult DllGetClassObject(const char* clsid, platform::IComponentObject** object)
{
    if (!object)
        return platform::kInvalidArgument;
    *object = nullptr;
    if (!sameId(clsid, CLASS_CPDFSplitMergeObj))
        return platform::kClassNotAvailable;
    auto* created = new (std::nothrow) CPDFSplitMergeObj();
    if (!created)
        return platform::kFailed;
    *object = created;
    return platform::kSucceeded;
}

// Registers for the whole machine; a user who may not change the machine's
// registry (no administrator rights) gets the class registered for them.
COMPONENT_ENTRY HResult DllRegisterServer()
{
    const std::string self = platform::pathOfModuleContaining(&libraryAnchor);
    if (self.empty())
        return platform::kFailed;
    for (ComponentRegistry registry : {ComponentRegistry(), ComponentRegistry::forCurrentUser()}) {
        try {
            registry.registerClass(CLASS_CPDFSplitMergeObj, self);
            return platform::kSucceeded;
        } catch (const std::exception&) {
        }
    }
    return platform::kRegistryWriteFailed;
}

// Removes the class from the user's registry and from the machine's.
COMPONENT_ENTRY HResult DllUnregisterServer()
{
    HResult result = platform::kSucceeded;
    for (ComponentRegistry registry : {ComponentRegistry::forCurrentUser(), ComponentRegistry()}) {
        try {
            registry.unregisterClass(CLASS_CPDFSplitMergeObj);
        } catch (const std::exception&) {
            result = platform::kRegistryWriteFailed;
        }
    }
    return result;
}

// commandLine "user": registers (install non-zero) or unregisters the class
// for the current user only, which needs no administrator rights.
COMPONENT_ENTRY HResult DllInstall(int install, const char* commandLine)
{
    if (!commandLine || std::string_view(commandLine) != platform::kInstallForUser)
        return platform::kInvalidArgument;
    const std::string self = platform::pathOfModuleContaining(&libraryAnchor);
    if (self.empty())
        return platform::kFailed;
    try {
        if (install)
            ComponentRegistry::forCurrentUser().registerClass(CLASS_CPDFSplitMergeObj, self);
        else
            ComponentRegistry::forCurrentUser().unregisterClass(CLASS_CPDFSplitMergeObj);
        return platform::kSucceeded;
    } catch (const std::exception&) {
        return platform::kRegistryWriteFailed;
    }
}
