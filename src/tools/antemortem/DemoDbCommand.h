#pragma once
#include <QStringList>

namespace cli {
// antemortem demo-db --out DIR [--date YYYY-MM-DD] [--days N] [--lots-per-day N]
//                    [--seed S] [--inconsistencies N] [--force]
int runDemoDb(const QStringList& arguments);
}
