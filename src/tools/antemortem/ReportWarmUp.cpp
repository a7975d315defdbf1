#include "ReportWarmUp.h"

#include <QFile>
#include <QFontDatabase>

#include "PDFSplitMergeInterface.h"
#include "ZarizPdf.h"
#include "platform/ComponentRegistry.h"

namespace cli {

ReportWarmUp::ReportWarmUp()
    : thread_([this] {
          QFontDatabase::families();
          fontsRead_.set_value();
          // A component that is missing or cannot load is the merge's to
          // report, not this.
          besideProgram_.load(QFile::encodeName(NomeDLLPDFSplitMerge()).toStdString());
          if (const auto path = platform::ComponentRegistry::lookUp(CLASS_CPDFSplitMergeObj))
              registered_.load(path->string());
      })
{
}

ReportWarmUp::~ReportWarmUp()
{
    wait();
}

void ReportWarmUp::waitForFonts()
{
    if (fontsReady_.valid())
        fontsReady_.get();
}

void ReportWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace cli
