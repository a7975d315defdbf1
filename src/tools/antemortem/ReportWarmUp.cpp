#include "ReportWarmUp.h"

#include <QFile>
#include <QFontDatabase>

#include "PDFSplitMergeInterface.h"
#include "ZarizPdf.h"
#include "datalayer/Exceptions.h"
#include "platform/ComponentRegistry.h"
#include "reports/AnteMortemReports.h"

namespace cli {

namespace {

// A layout that cannot be read is the report's to report, when it needs it.
void readLayout(void (*read)())
{
    try {
        read();
    } catch (const Exception&) {
    }
}

} // namespace

ReportWarmUp::ReportWarmUp()
    : thread_([this] {
          QFontDatabase::families();
          fontsRead_.set_value();
          // The layouts: a long query leaves this thread the time to read
          // them; with a short one, the report reads the front one itself
          // (or waits for this thread to finish reading it).
          readLayout(antemortem::readFrontLayout);
          // A component that is missing or cannot load is the merge's to
          // report, not this.
          besideProgram_.load(QFile::encodeName(NomeDLLPDFSplitMerge()).toStdString());
          if (const auto path = platform::ComponentRegistry::lookUp(CLASS_CPDFSplitMergeObj))
              registered_.load(path->string());
          readLayout(antemortem::readBackLayout); // wanted once the front is written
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
