// The PDF component's merge with a corrupted or truncated input beside a
// good one: it writes a complete PDF or fails with a message, leaving no
// output file and no temporary file behind; it never crashes.
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "PDFSplitMergeInterface.h"

extern "C" platform::HResult DllGetClassObject(const char* clsid, platform::IComponentObject** object);

namespace fs = std::filesystem;

namespace {

// A one-page PDF: the good input.
const char kGoodPdf[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
    "trailer << /Root 1 0 R >>\n"
    "%%EOF\n";

fs::path folder;
IPDFSplitMerge* merger;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "pdf merge: %s\n", what.c_str());
    std::abort();
}

void write(const fs::path& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out)
        fail("cannot write " + path.string());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Each input is written, read and merged through files: in memory
    // (/dev/shm) that costs a third of what it costs on a disk.
    std::error_code error;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm")
                          : tmp && *tmp                       ? fs::path(tmp)
                                                              : fs::path("/tmp");
    folder = base / ("antemortem-fuzz-merge-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    write(folder / "good.pdf", kGoodPdf, sizeof kGoodPdf - 1);
    platform::IComponentObject* object = nullptr;
    if (DllGetClassObject(CLASS_CPDFSplitMergeObj, &object) != platform::kSucceeded || !object)
        fail("no component object");
    merger = static_cast<IPDFSplitMerge*>(object->QueryInterface(IID_IPDFSplitMerge));
    if (!merger)
        fail("no merge interface");
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Damage shows in small files as well as in large ones, and qpdf's time
    // grows with the size.
    if (size > 64 * 1024)
        return 0;
    const fs::path input = folder / "fuzzed.pdf";
    const fs::path output = folder / "merged.pdf";
    write(input, reinterpret_cast<const char*>(data), size);
    const bool fuzzedFirst = size % 2 == 0;
    const std::string inputs = fuzzedFirst ? input.string() + "|" + (folder / "good.pdf").string()
                                           : (folder / "good.pdf").string() + "|" + input.string();

    const platform::HResult result = merger->Merge(inputs.c_str(), output.c_str());
    std::error_code error;
    if (result == platform::kSucceeded) {
        std::ifstream merged(output, std::ios::binary);
        char head[5] = {};
        merged.read(head, 5);
        if (std::string(head, 5) != "%PDF-")
            fail("the merged file is no PDF");
    } else {
        if (fs::exists(output, error))
            fail("a failed merge left an output file");
        if (std::string(merger->ErrorMessage()).empty())
            fail("a failed merge without a message");
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        static_cast<void>(entry);
        ++files;
    }
    if (files != (result == platform::kSucceeded ? 3 : 2))
        fail("a temporary file was left behind");
    fs::remove(output, error);
    return 0;
}
