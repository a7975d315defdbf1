// Files only their owner may read: created so from the start, replaced whole.
#include "TempDir.h"
#include "datalayer/Exceptions.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "FileModes.h"
#include <sys/stat.h>

namespace {

TEST(PrivateFile, IsCreatedForItsOwnerAloneAndReplacesAnOlderFileWhole)
{
    const ScopedUmask permissive(0); // nothing the mask would take away
    TempDir dir;
    const QString path = dir.file(QStringLiteral("zariz.ini"));

    platform::writePrivateFile(path, "[Database]\nRolePassword=SEGREDO\n");
    EXPECT_EQ(modeOf(path), 0600u);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[Database]\nRolePassword=SEGREDO\n"));
    written.close();

    // An older file readable by everyone is replaced, not rewritten in place.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    platform::writePrivateFile(path, "novo");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zariz.ini")})
        << "no temporary file is left";
}

TEST(PrivateFile, FailsLoudlyWhenTheFileCannotBeWritten)
{
    TempDir dir;
    // A plain file where the folder belongs: even an administrator cannot write there.
    QFile blocker(dir.file(QStringLiteral("pasta")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.file(QStringLiteral("pasta/zariz.ini"));
    try {
        platform::writePrivateFile(path, "x");
        ADD_FAILURE() << "nothing can be written there";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }

    // A folder standing where the file belongs is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("zariz.ini/dentro")));
    EXPECT_THROW(platform::writePrivateFile(dir.file(QStringLiteral("zariz.ini")), "x"), Exception);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("zariz.ini/dentro"))).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pasta")});
}

} // namespace
