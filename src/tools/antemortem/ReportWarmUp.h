#pragma once
// What the report needs after its query and the query does not, made ready
// on a second thread while the database is opened and queried: the system's
// font list (read on first use of a font, a few dozen configuration files),
// the front page's layout, the PDF merge component with the libraries it
// loads, and the back page's layout. All are safe to prepare from another
// thread: the font list is guarded by Qt, loading libraries by the system's
// loader, a layout is read once by whichever thread asks first.
#include <future>
#include <thread>

#include "platform/SharedLibrary.h"

namespace cli {

class ReportWarmUp {
public:
    ReportWarmUp();
    // Waits for the thread; the component stays loaded until then.
    ~ReportWarmUp();
    ReportWarmUp(const ReportWarmUp&) = delete;
    ReportWarmUp& operator=(const ReportWarmUp&) = delete;

    // Waits until the font list is read (at once if it is): fonts may be
    // used from then on. The component goes on loading meanwhile.
    void waitForFonts();
    // Waits until everything is ready (at once if it is).
    void wait();

private:
    // Held so that the component's later loads and unloads only count: it is
    // mapped and set up once. The copy beside the program (the one checked
    // before the merge) and the registered one (the one the merge uses):
    // usually the same file, then loaded once.
    platform::SharedLibrary besideProgram_;
    platform::SharedLibrary registered_;
    std::promise<void> fontsRead_;
    std::future<void> fontsReady_ = fontsRead_.get_future();
    std::thread thread_; // last: started when the rest is ready
};

} // namespace cli
