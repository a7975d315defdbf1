#pragma once
#include <QStringList>

namespace cli {
// antemortem export --db DIR --date D [--company N] [--order lot|sequence] --xlsx FILE
int runExport(const QStringList& arguments);
}
