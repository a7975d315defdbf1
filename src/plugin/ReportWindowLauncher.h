#pragma once
// How the module's report exports show a freshly created report window.
//
// Both clocks are read first, in either mode. Modeless: the window is shown
// and stays with the application object (closing only hides it). Modal: the
// window is shown only when the server's clock and the local clock differ by
// no more than three hours (0.125 day; exactly that much passes), otherwise a
// warning is shown instead; either way the window is freed before returning.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "datalayer/DateTime.h"
#include "platform/Application.h"

namespace module {

inline constexpr double kMaxClockDifferenceDays = 0.125;

bool clocksAgree(const TDateTime& server, const TDateTime& local);

struct Clocks {
    std::function<TDateTime()> server; // the database server's clock
    std::function<TDateTime()> local;
    static Clocks standard();
};

// Shows `form`, a window owned by the application object. When a clock
// cannot be read the window, never shown, is freed and the error propagates.
void showReportWindow(QDialog* form, bool modal, const Clocks& clocks = Clocks::standard());

// Creates a new Form owned by the application object into the module's form
// variable and shows it as above.
template <class Form>
void createAndShowReportWindow(QPointer<Form>& formVariable, bool modal, const Clocks& clocks = Clocks::standard())
{
    formVariable = new Form(platform::Application::instance().ownerWidget());
    showReportWindow(formVariable.data(), modal, clocks);
}

} // namespace module
