#pragma once
// The PDF split-and-merge component's class and its one interface, as seen by
// both the component library and the programs that use it.
#include "platform/ComponentObject.h"

inline constexpr char CLASS_CPDFSplitMergeObj[] = "{50D41702-B618-41BA-8153-7AD7E8535574}";
inline constexpr char IID_IPDFSplitMerge[] = "{49E9FF30-6AB9-4B64-A345-CA4B8F3F255F}";

// The base names of the component's two libraries (the platform adds its
// prefix and suffix): the merge library and the PDF kit it needs.
inline constexpr char kPDFSplitMergeLibraryBase[] = "PDFSplitMerge";
inline constexpr char kPdfKitLibraryBase[] = "pdfkit";

class IPDFSplitMerge : public platform::IComponentObject {
public:
    // Writes one PDF with every page of the input files, in the given order,
    // to strOutFile. strInFiles holds the input paths joined by "|"; a path
    // may hold "|" itself when the files exist. Paths are UTF-8. On failure the output file is left as it was and ErrorMessage()
    // tells why.
    virtual platform::HResult Merge(const char* strInFiles, const char* strOutFile) noexcept = 0;

protected:
    ~IPDFSplitMerge() = default;
};
