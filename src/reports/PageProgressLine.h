#pragma once
// The "Gerando página n…" line people see while a long notice is written:
// passes the page number on to show it for the first page and then at most
// every interval, so that showing it never costs more than the pages do.
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace antemortem {

// The progress text of a page, in the language of the module's translations.
QString pageProgressText(int page);

class PageProgressLine {
public:
    explicit PageProgressLine(std::function<void(int page)> show, int intervalMs = 100);

    void operator()(int page);

private:
    std::function<void(int)> show_;
    int intervalMs_;
    QElapsedTimer clock_;
};

} // namespace antemortem
