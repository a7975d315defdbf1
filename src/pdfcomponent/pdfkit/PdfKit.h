#pragma once
// The PDF kit: page-level work on PDF files, built on qpdf.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#if defined(PDFKIT_BUILD)
#define PDFKIT_EXPORT __declspec(dllexport)
#else
#define PDFKIT_EXPORT __declspec(dllimport)
#endif
#else
#define PDFKIT_EXPORT __attribute__((visibility("default")))
#endif

namespace pdfkit {

class PDFKIT_EXPORT Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~Error() override;
};

// Copies every page of the input files, in order, into a new PDF at output.
// The output is written beside its final place and moved there only when it
// is complete: on failure (an input missing or unreadable, the output's
// folder not writable) nothing is left at output and whatever stood there is
// untouched. A link standing at output is replaced, not followed.
PDFKIT_EXPORT void concatenate(const std::vector<std::filesystem::path>& inputs,
                               const std::filesystem::path& output);

} // namespace pdfkit
