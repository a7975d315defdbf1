#include "ReportWarmUp.h"

#include <QFile>
#include <QFontDatabase>

#include "PDFSplitMergeInterface.h"
#include "ZarizPdf.h"
#include "datalayer/Exceptions.h"
#include "platform/ComponentRegistry.h"
#include "reports/AnteMortemReports.h"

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
          // The back page's layout, wanted only once the front is written:
          // a layout that cannot be read is the back page's to report.
          try {
              antemortem::readBackLayout();
          } catch (const Exception&) {
          }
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
