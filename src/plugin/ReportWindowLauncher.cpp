/*
 * Reads both clocks before choosing how to show the window, then either leaves a modeless form to
 * its owner or runs a modal one and frees it here.
 */
#include "ReportWindowLauncher.h"

#include <memory>

#include "data/ZarizRoutines.h"
#include "platform/MessageBox.h"

namespace module {

bool clocksAgree(const TDateTime& server, const TDateTime& local)
{
    return !(server.days() - kMaxClockDifferenceDays > local.days()
             || server.days() + kMaxClockDifferenceDays < local.days());
}

Clocks Clocks::standard()
{
    return {[] { return GetDataHoraServidor(); }, [] { return TDateTime::now(); }};
}

void showReportWindow(QDialog* form, bool modal, const Clocks& clocks)
{
    TDateTime server;
    TDateTime local;
    try {
        server = clocks.server();
        local = clocks.local();
    } catch (...) {
        delete form;
        throw;
    }
    if (!modal) {
        form->show();
        return;
    }
    // From here the form is deleted on each way out, including the warning's return and an
    // exception from exec.
    const std::unique_ptr<QDialog> owned(form);
    if (!clocksAgree(server, local)) {
        platform::messageBox(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                             QStringLiteral("Aviso"), platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    }
    owned->exec();
}

} // namespace module
