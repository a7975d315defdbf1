/*
 * Wraps the path functions that use standard strings for callers that use QString, converting with
 * QFile's file name encoding both ways, and looks up programs through Qt.
 */
#include "SystemFolders.h"
#include "CommonDataFolder.h"
#include "InstalledLayout.h"
#include "SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString commonDataFolderPath()
{
    return QFile::decodeName(commonDataFolder().c_str());
}

QString folderOfModuleContaining(const void* address)
{
    const std::string module = pathOfModuleContaining(address);
    return module.empty() ? QString() : QFileInfo(QFile::decodeName(module.c_str())).absolutePath();
}

QString privateLibraryFolder(const QString& programFolder, const QString& fileName)
{
    // The std::filesystem::path argument selects the overload for standard types, not this
    // function again.
    const auto folder = platform::privateLibraryFolder(std::filesystem::path(QFile::encodeName(programFolder).toStdString()),
                                                       QFile::encodeName(fileName).toStdString());
    return QFile::decodeName(folder.c_str());
}

QString sharedLibraryFile(const QString& baseName)
{
    return QFile::decodeName(sharedLibraryFileName(QFile::encodeName(baseName).toStdString()).c_str());
}

QString locateProgram(const QString& name, const QString& preferredFolder)
{
    if (!preferredFolder.isEmpty()) {
        const QFileInfo beside(QDir(preferredFolder).filePath(name));
        // Folders often carry the execute bit too, hence the isFile() test.
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    const QString found = QStandardPaths::findExecutable(name);
    // Returning the bare name means the result doesn't prove that the program exists; a caller
    // learns that when starting it.
    return found.isEmpty() ? name : found;
}

} // namespace platform
