#pragma once
#include <QStringList>

namespace cli {
// antemortem report --db DIR --date YYYY-MM-DD [--company N] [--order lot|sequence]
//                   [--hide-travel-time] [--front FILE --back FILE] [--out FILE]
int runReport(const QStringList& arguments);
}
