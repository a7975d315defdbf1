#include "PdfKit.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include "AppendedPages.h"
#include "PdfKitFiles.h"

#include <memory>

namespace pdfkit {

Error::~Error() = default;

void concatenate(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output)
{
    if (inputs.empty())
        throw Error("Nenhum arquivo PDF para juntar.");
    if (output.empty())
        throw Error("Arquivo de saída não informado.");
    if (appendPagesToFirst(inputs, output))
        return;

    // The sources must stay open until the output is written: the copied
    // pages still read their streams from them.
    std::vector<std::unique_ptr<Source>> sources;
    QPDF merged;
    // Damaged inputs make qpdf warn while their pages are copied; the merge
    // either succeeds or fails with its own message, so the warnings are
    // not printed on the caller's standard error.
    merged.setSuppressWarnings(true);
    merged.emptyPDF();
    QPDFPageDocumentHelper pages(merged);
    for (const auto& input : inputs) {
        auto source = openSource(input);
        try {
            for (auto& page : QPDFPageDocumentHelper(source->pdf).getAllPages())
                pages.addPage(page, false);
        } catch (const std::exception& e) {
            throw Error("Não foi possível ler o PDF " + input.string() + ": " + e.what());
        }
        sources.push_back(std::move(source));
    }

    PendingOutput pending(output);
    const std::string description = pending.path().string(); // the writer keeps a pointer to it
    try {
        QPDFWriter writer(merged);
        writer.setOutputFile(description.c_str(), pending.file(), false);
        // Streams are copied as they are stored: joining pages needs no
        // decoding and compressing again.
        writer.setDecodeLevel(qpdf_dl_none);
        // The same inputs give the same bytes: the identifier is computed
        // from the content instead of drawn at random.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const QPDFSystemError& e) {
        throw Error(cannotWrite(output, e.getErrno()));
    } catch (const std::exception& e) {
        throw Error("Não foi possível gravar o arquivo " + output.string() + ": " + e.what());
    }
    pending.commit();
}

} // namespace pdfkit
