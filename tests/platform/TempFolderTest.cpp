// The user's private temporary folder.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "datalayer/Exceptions.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Checks how the per-user folder under the system's temporary folder is created, reused,
// restricted and refused. Each test points TMPDIR at a fresh folder, so what is placed at
// expectedPath() beforehand decides what privateTempFolder() meets there. A folder owned by the
// user is accepted and closed to others; a link, a plain file or another user's folder makes the
// call throw.
class PrivateTempFolder : public ::testing::Test {
protected:
    QString expectedPath() const { return systemTemp.file(QStringLiteral("antemortem-%1").arg(::geteuid())); }
    // Mode 0700 as Qt reports it: the owner's bits appear a second time as User flags when the
    // current user is the owner, so an exact comparison needs both sets.
    static QFileDevice::Permissions ownerOnly()
    {
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
               | QFileDevice::WriteUser | QFileDevice::ExeUser;
    }

    // Comes before tmpdir, whose initialiser needs this path; it is also created before TMPDIR
    // changes.
    TempDir systemTemp;
    ScopedEnv tmpdir{"TMPDIR", systemTemp.path()};
};

TEST_F(PrivateTempFolder, IsCreatedForTheUserAloneAndReused)
{
    const QString folder = platform::privateTempFolder();
    EXPECT_EQ(folder, expectedPath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions(), ownerOnly());

    QFile kept(QDir(folder).filePath("relatorio.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // A second call must give the same folder and leave its contents alone, which the kept file
    // proves.
    EXPECT_EQ(platform::privateTempFolder(), folder);
    EXPECT_TRUE(kept.exists());
}

TEST_F(PrivateTempFolder, AnExistingFolderOfTheUserIsClosedToOthers)
{
    ASSERT_TRUE(QDir().mkdir(expectedPath()));
    // Set explicitly because the mode given by mkdir depends on the umask; this makes sure there
    // is access for others to take away.
    QFile::setPermissions(expectedPath(), ownerOnly() | QFileDevice::ReadOther | QFileDevice::ExeOther
                                              | QFileDevice::WriteOther);
    platform::privateTempFolder();
    EXPECT_EQ(QFileInfo(expectedPath()).permissions(), ownerOnly());
}

TEST_F(PrivateTempFolder, RefusesALinkOrAFilePlantedAtItsPath)
{
    TempDir elsewhere;
    // The target is a folder this user owns, so a check that followed the link would accept it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), expectedPath()));
    EXPECT_THROW(platform::privateTempFolder(), Exception);
    EXPECT_TRUE(QFileInfo(expectedPath()).isSymLink());
    // The refusal must also leave the link's target untouched.
    EXPECT_TRUE(filesIn(elsewhere.path()).isEmpty());

    // Removes the link itself, not the folder it points to, and frees the path for the plain file.
    QFile::remove(expectedPath());
    QFile plain(expectedPath());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(platform::privateTempFolder(), Exception);
}

TEST_F(PrivateTempFolder, RefusesAFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_TRUE(QDir().mkdir(expectedPath()));
    ASSERT_EQ(::chown(QFile::encodeName(expectedPath()).constData(), 65534, 65534), 0);
    try {
        platform::privateTempFolder();
        FAIL() << "accepted another user's folder";
    } catch (const Exception& error) {
        // The text has to name the other user as the reason, so a refusal on different grounds
        // does not pass.
        EXPECT_TRUE(error.message().contains("outro usuário")) << error.message().toStdString();
    }
}

} // namespace
