/*
 * Finds the demo database for a given number of lots, or generates it when no finished one is
 * there. Each lot count has its own folder, so sizes never overwrite each other.
 */
#include "DemoDatabases.h"

#include <QDir>
#include <QFile>

#include "datalayer/Exceptions.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"

namespace bench {

QString demoDatabase(const QString& dataDir, int lots)
{
    const QString folder = QDir(dataDir).filePath(QStringLiteral("db-%1-lots").arg(lots));
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(marker) && hostdb::HostDatabase::exists(folder))
        return folder;
    QDir(folder).removeRecursively();
    hostdb::DemoOptions options;
    options.date = kSlaughterDate;
    options.days = 1;
    options.lotsPerDay = lots;
    hostdb::DemoData::generate(folder, options);
    // Reached only if generate() did not throw; otherwise the next call clears the folder and
    // starts again.
    QFile done(marker);
    if (!done.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Cannot write %1.").arg(marker));
    return folder;
}

} // namespace bench
