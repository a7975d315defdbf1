#include "AnteMortemPdf.h"
#include "AnteMortemReports.h"

#include "QueryDataSource.h"
#include "ZarizPdf.h"
#include "datalayer/Query.h"
#include "platform/MessageBox.h"

namespace antemortem {

void writeLayoutPdfs(TQuery& relatorio, TQuery& verso, bool showTravelTime,
                     const QString& frontPath, const QString& backPath)
{
    const reportengine::QueryDataSource front(relatorio);
    printFrontPdf(front, showTravelTime, frontPath);
    const reportengine::QueryDataSource back(verso);
    printBackPdf(back, backPath);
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
