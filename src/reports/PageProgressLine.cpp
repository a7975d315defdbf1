/*
 * Thins out page numbers before they reach a callback: the timer restarts at each page shown, and
 * pages arriving before the interval has passed are dropped.
 */
#include "PageProgressLine.h"

#include <QCoreApplication>

namespace antemortem {

QString pageProgressText(int page)
{
    return QCoreApplication::translate("TF_RAnteMortemV3", "Gerando página %1…").arg(page);
}

PageProgressLine::PageProgressLine(std::function<void(int page)> show, int intervalMs)
    : show_(std::move(show)), intervalMs_(intervalMs)
{
}

void PageProgressLine::operator()(int page)
{
    // The clock is invalid until first started, so the first page is shown at once.
    if (clock_.isValid() && !clock_.hasExpired(intervalMs_))
        return;
    clock_.start();
    show_(page);
}

} // namespace antemortem
