/*
 * Provides a temporary folder for the current user alone, creating it or checking and tightening
 * the one already there. Any step that fails throws an Exception with the path and the reason.
 */
#include "TempFolder.h"
#include "FileDescriptor.h"
#include "SystemError.h"
#include "datalayer/Exceptions.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Não foi possível usar a pasta temporária %1: %2").arg(path, reason));
}

QString systemError(int code)
{
    return systemErrorMessage(code);
}

} // namespace

QString privateTempFolder()
{
    // The effective user id keeps users apart: id 1000 gets antemortem-1000.
    const QString path =
        QDir(QDir::tempPath()).filePath(QStringLiteral("antemortem-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(path);

    // EEXIST says nothing about what holds the name, so the checks below run for a new folder too.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        fail(path, systemError(errno));

    // Open without following a link, then check the folder itself: it must
    // be ours, and nobody else may reach into it.
    const FileDescriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        fail(path, errno == ELOOP || errno == ENOTDIR
                       ? QStringLiteral("o caminho não é uma pasta (é um link ou um arquivo)")
                       : systemError(errno));
    struct stat status {};
    // Asking the descriptor, not the path, ties the checks and the mode change to the same folder
    // even if the name is changed meanwhile.
    if (::fstat(folder.get(), &status) != 0)
        fail(path, systemError(errno));
    if (status.st_uid != ::geteuid())
        fail(path, QStringLiteral("a pasta pertence a outro usuário"));
    // Mode 0755 leaves 055 under the mask and is reset to 0700; 0700 leaves 0 and is not touched.
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0)
        fail(path, systemError(errno));
    return path;
}

} // namespace platform
