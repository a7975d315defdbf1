/*
 * Finds the soap command's library, loads it on demand and passes the arguments on to its one
 * exported function.
 */
#include "CommandLine.h"
#include "SoapCommandLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "platform/SystemFolders.h"

namespace cli {

int runSoapFromLibrary(const QStringList& arguments)
{
    // Stays loaded until the program ends: the command's objects live in it.
    const QString file = QString::fromLatin1(kSoapCommandLibrary);
    QLibrary library(QDir(platform::privateLibraryFolder(QCoreApplication::applicationDirPath(), file)).filePath(file));
    // resolve loads the library first, so a null result covers both a failed load and a missing
    // symbol. The string must match the extern "C" name.
    const auto run = reinterpret_cast<decltype(&antemortem_run_soap)>(library.resolve("antemortem_run_soap"));
    if (!run) {
        printError(QStringLiteral("The soap command is not available: %1").arg(library.errorString()));
        return DatabaseOrFileError;
    }
    return run(arguments);
}

} // namespace cli
