/*
 * Writes the content to a temporary file in the target's folder, checks its rights, then renames
 * it over the target. Each failure throws before the rename has taken effect, and the temporary
 * file is removed as the exception leaves.
 */
#include "PrivateFile.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "SystemError.h"
#include "datalayer/Exceptions.h"

namespace platform {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, reason));
}

} // namespace

void writePrivateFile(const QString& path, const QByteArray& content)
{
    const QFileInfo target(path);
    // A temporary file is created for its owner alone (mode 0600 here).
    QTemporaryFile file(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!file.open())
        fail(path, file.errorString());
    // Qt reports the current user's rights beside the owner's, so both kinds are allowed; any
    // group, other or execute bit fails before content is written.
    if ((file.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        fail(path, QStringLiteral("o arquivo temporário não ficou restrito ao dono"));
    // Flushed here so that a write error surfaces before the old file is replaced.
    if (file.write(content) != content.size() || !file.flush())
        fail(path, file.errorString());
    file.close();

    // This rename replaces an existing file, which QFile::rename refuses to do.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(file.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), error);
    if (error)
        fail(path, systemErrorMessage(error.value()));
    file.setAutoRemove(false); // it is path now
}

} // namespace platform
