#pragma once
#include <QStringList>

namespace cli {
// antemortem rows --db DIR --date YYYY-MM-DD [--company N] [--order lot|sequence]
int runRows(const QStringList& arguments);
}
