/*
 * Creates a demonstration host database, either in a local folder or on a PostgreSQL server. Every
 * option is validated before anything is written or removed, and the form of --out then picks the
 * path. The server path checks the address and that the database is empty, then generates. The
 * folder path creates the folder, takes a lock, clears the old database files if --force allows
 * it, generates the data and lastly writes the settings file with the role password.
 */
#include "DemoDbCommand.h"
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include "datalayer/Exceptions.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/PgHostDatabase.h"
#include "hostdb/ServerAddress.h"
#include "platform/FolderLock.h"
#include "platform/PrivateFile.h"

namespace cli {

namespace {

// The files a host database folder consists of; --force replaces only these.
QStringList ownFiles(const QDir& dir)
{
    // Two names for each schema, the database and its rollback journal, plus the settings file. A
    // journal left behind could be taken by SQLite for one that belongs to the new database of the
    // same name.
    QStringList files;
    for (const QString& schema : hostdb::schemaNames()) {
        files << dir.filePath(schema + QStringLiteral(".db"));
        files << dir.filePath(schema + QStringLiteral(".db-journal"));
    }
    files << dir.filePath(QStringLiteral("zariz.ini"));
    return files;
}

// Draws 29 characters from the operating system's generator, not from the --seed one, so equal
// seeds still give different passwords. The bound 36 is 26 letters plus 10 digits; it must follow
// the alphabet's length, and it leaves out the terminating zero at index 36.
QString newRolePassword()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    for (int i = 0; i < 29; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return password;
}

// The deployment settings of a stand-alone connection to this folder. They
// hold the role password, so the file is readable by its owner only from the
// moment it exists: the settings are put into words in a private temporary
// folder, and the file is then created with owner-only rights.
void writeDeploymentSettings(const QString& folder, const QString& rolePassword)
{
    // The folder and the draft in it are deleted when this object goes out of scope, also when an
    // exception is thrown.
    QTemporaryDir scratch; // mode 0700
    if (!scratch.isValid())
        throw Exception(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(scratch.errorString()));
    const QString draft = scratch.filePath(QStringLiteral("zariz.ini"));
    {
        // The inner block ends the life of the QSettings object before the draft is read back.
        // sync() forces the write, so that status() can report a failure to save.
        QSettings settings(draft, QSettings::IniFormat);
        // Stored as an absolute path, so the settings do not depend on the working directory of
        // the program that reads them.
        settings.setValue(QStringLiteral("Database/ServerName"), QDir(folder).absolutePath());
        settings.setValue(QStringLiteral("Database/RolePassword"), rolePassword);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw Exception(QStringLiteral("Não foi possível gravar as configurações em %1.").arg(draft));
    }
    QFile text(draft);
    if (!text.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(draft, text.errorString()));
    platform::writePrivateFile(QDir(folder).filePath(QStringLiteral("zariz.ini")), text.readAll());
}

void printSummary(const QString& where, const hostdb::DemoSummary& summary, const hostdb::DemoOptions& options,
                  qint64 elapsed)
{
    printLine(QStringLiteral("Host database written to %1").arg(where));
    printLine(QStringLiteral("companies %1, entities %2, purchase orders %3, lots %4, pen allocations %5, returns %6")
                  .arg(summary.companies).arg(summary.entities).arg(summary.orders)
                  .arg(summary.lots).arg(summary.allocations).arg(summary.returns));
    // The last day is the first plus days - 1: 2026-12-15 with 3 days ends on 2026-12-17.
    printLine(QStringLiteral("slaughter dates %1 to %2, seed %3, %4 ms")
                  .arg(options.date.toString(Qt::ISODate), options.date.addDays(options.days - 1).toString(Qt::ISODate))
                  .arg(options.seed).arg(elapsed));
}

// The same data in a server database, which must hold no tables unless
// --force allows the host database's schemas to be replaced. The server keeps
// its roles itself: no role password is made or stored.
int writeToServer(const QString& url, const hostdb::DemoOptions& options, bool force)
{
    // Called only for the exception it throws on an address it cannot accept. Turning that into a
    // UsageError gives code 2, where the try below would give code 3.
    try {
        hostdb::serverSettings(url);
    } catch (const Exception& e) {
        throw UsageError(QStringLiteral("--out: %1").arg(e.message()));
    }
    QElapsedTimer timer;
    timer.start();
    try {
        // With --force the question is not asked at all. Messages show displayAddress(url) and not
        // the address itself.
        if (!force && !hostdb::PgHostDatabase::isEmpty(url))
            throw UsageError(QStringLiteral("--out: the database %1 is not empty; use --force to replace its host database.")
                                 .arg(hostdb::displayAddress(url)));
        // The old schemas go in the transaction that writes the new ones.
        hostdb::DemoOptions replacing = options;
        // Set on a copy, because the options passed in are const; the summary is still printed
        // from the caller's options.
        replacing.replace = force;
        const hostdb::DemoSummary summary = hostdb::DemoData::generate(url, replacing);
        printSummary(hostdb::displayAddress(url), summary, options, timer.elapsed());
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace

int runDemoDb(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder or postgresql:// database to write."),
                      QStringLiteral("DIR|URL")});
    // Default values go through the same parsers below as typed ones, so a default has to satisfy
    // the same limits.
    parser.addOption({QStringLiteral("date"), QStringLiteral("First slaughter date."), QStringLiteral("YYYY-MM-DD"),
                      QStringLiteral("2026-12-15")});
    parser.addOption({QStringLiteral("days"), QStringLiteral("Slaughter days."), QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("lots-per-day"), QStringLiteral("Lots per day."), QStringLiteral("N"),
                      QStringLiteral("40")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("inconsistencies"), QStringLiteral("Findings of the accounting check."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Replace an existing host database in the folder.")});
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    const QString out = parser.value(QStringLiteral("out"));
    if (out.isEmpty())
        throw UsageError(QStringLiteral("--out DIR|URL is required."));

    hostdb::DemoOptions options;
    options.date = parseIsoDate(QStringLiteral("date"), parser.value(QStringLiteral("date")));
    options.days = parseInt(QStringLiteral("days"), parser.value(QStringLiteral("days")), 1, 3660);
    options.lotsPerDay = parseInt(QStringLiteral("lots-per-day"), parser.value(QStringLiteral("lots-per-day")), 0, 1000000);
    options.seed = parseSeed(parser.value(QStringLiteral("seed")));
    options.inconsistencies = parseInt(QStringLiteral("inconsistencies"), parser.value(QStringLiteral("inconsistencies")), 0, 1000000);
    // Leaves before the role password is chosen and before the text is treated as a folder path.
    if (hostdb::isServerAddress(out))
        return writeToServer(out, options, parser.isSet(QStringLiteral("force")));
    // The variable lets the caller fix the password; unset or empty, a new one is drawn.
    options.rolePassword = qEnvironmentVariable("ANTEMORTEM_ROLE_PASSWORD");
    if (options.rolePassword.isEmpty())
        options.rolePassword = newRolePassword();

    const QDir dir(out);
    // A plain file at this path is a bad argument (code 2). A folder that does not exist yet
    // passes, and mkpath below creates it along with its missing parents.
    if (QFileInfo(out).exists() && !QFileInfo(out).isDir())
        throw UsageError(QStringLiteral("--out: %1 exists and is not a folder.").arg(out));
    // One writer at a time: a second run into the same folder learns so
    // before it looks at (or removes) the files the first one is writing.
    if (!QDir().mkpath(out)) {
        printError(QStringLiteral("Cannot create the folder %1.").arg(out));
        return DatabaseOrFileError;
    }
    // Held until the function returns, so it covers the removal, the generation and the settings
    // file. The folder must exist by now, which is why mkpath comes first.
    const platform::FolderLock lock(QFile::encodeName(QDir(out).absolutePath()).toStdString());
    if (lock.busy()) {
        printError(QStringLiteral("--out: another process is writing the folder %1 (another \"antemortem demo-db\"?); "
                                  "try again when it has finished.")
                       .arg(QDir(out).absolutePath()));
        return DatabaseOrFileError;
    }
    // Without --force, whatever this finds in the folder stops the command. With it, only the
    // names from ownFiles go and other files stay. A name that does not exist is skipped; the
    // first one that cannot be removed ends the run, with the earlier ones already gone.
    if (!dir.isEmpty()) {
        if (!parser.isSet(QStringLiteral("force")))
            throw UsageError(QStringLiteral("--out: the folder %1 is not empty; use --force to replace its host database.").arg(out));
        for (const QString& file : ownFiles(dir))
            if (QFileInfo::exists(file) && !QFile::remove(file)) {
                printError(QStringLiteral("Cannot remove %1.").arg(file));
                return DatabaseOrFileError;
            }
    }

    QElapsedTimer timer;
    timer.start();
    try {
        // The settings are written last: when generate throws, no settings file with the new
        // password is written by this command.
        const hostdb::DemoSummary summary = hostdb::DemoData::generate(out, options);
        writeDeploymentSettings(out, options.rolePassword);
        printSummary(QDir(out).absolutePath(), summary, options, timer.elapsed());
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace cli
