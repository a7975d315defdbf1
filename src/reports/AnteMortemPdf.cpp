#include "AnteMortemPdf.h"
#include "AnteMortemReports.h"

#include <malloc.h>

#include "QueryDataSource.h"
#include "ZarizPdf.h"
#include "datalayer/Query.h"
#include "platform/MessageBox.h"

namespace antemortem {

void writeLayoutPdfs(TQuery& relatorio, TQuery& verso, bool showTravelTime,
                     const QString& frontPath, const QString& backPath,
                     const reportengine::PageProgress& progress)
{
    int frontPages = 0;
    const reportengine::QueryDataSource front(relatorio);
    printFrontPdf(front, showTravelTime, frontPath, [&](int page) {
        frontPages = page;
        if (progress)
            progress(page);
    });
    const reportengine::QueryDataSource back(verso);
    printBackPdf(back, backPath, [&](int page) {
        if (progress)
            progress(frontPages + page);
    });
    // What the query and the pages took is free again: handed back to the
    // system now, the merge that reads both files next starts from less.
    malloc_trim(0);
}

QString pdfComponentErrorText()
{
    return QStringLiteral("É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ");
}

void ensurePdfComponent()
{
    try {
        if (!DLLDisponivel(NomeDLLPDFSplitMerge()) || !DLLDisponivel(NomeDLLPdfKit()))
            InstalarDLLsPDF(false);
    } catch (...) {
        platform::messageBox(pdfComponentErrorText(), QStringLiteral("Erro"), platform::MessageIcon::Error,
                             platform::MessageButtons::Ok);
    }
}

} // namespace antemortem
