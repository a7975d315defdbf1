// The merge library of the PDF component: the class CPDFSplitMergeObj with
// its interface IPDFSplitMerge, and the entry points that create it and
// register it in the component registry. The page work is the PDF kit's.
#include "PDFSplitMergeInterface.h"
#include "pdfkit/PdfKit.h"
#include "platform/ComponentRegistry.h"
#include "platform/SharedLibrary.h"

#include <new>
#include <string>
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

std::vector<std::filesystem::path> splitInputs(const std::string& joined)
{
    std::vector<std::filesystem::path> inputs;
    std::string::size_type start = 0;
    for (;;) {
        const auto bar = joined.find('|', start);
        inputs.push_back(fromUtf8(joined.substr(start, bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return inputs;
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

COMPONENT_ENTRY HResult DllRegisterServer()
{
    const std::string self = platform::pathOfModuleContaining(&libraryAnchor);
    if (self.empty())
        return platform::kFailed;
    try {
        ComponentRegistry().registerClass(CLASS_CPDFSplitMergeObj, self);
        return platform::kSucceeded;
    } catch (const std::exception&) {
        return platform::kRegistryWriteFailed;
    }
}

COMPONENT_ENTRY HResult DllUnregisterServer()
{
    try {
        ComponentRegistry().unregisterClass(CLASS_CPDFSplitMergeObj);
        return platform::kSucceeded;
    } catch (const std::exception&) {
        return platform::kRegistryWriteFailed;
    }
}
