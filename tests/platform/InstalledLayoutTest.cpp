// The installed layout (programs in bin, their libraries in the private
// folder of lib/<multiarch>) and the private runtime folder Qt is given.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "platform/InstalledLayout.h"
#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, because opening a file for writing creates only the file itself.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    QFile(QString::fromStdString(file.string())).open(QIODevice::WriteOnly);
}

// The three lookups build on each other: no library, then one in the installed folder, then one
// beside the program as well, which must win although the installed one is still there.
TEST(InstalledLayout, LibrariesBesideTheProgramFirstThenThePrivateFolder)
{
    TempDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path bin = root / "usr" / "bin";
    const fs::path installed = platform::installedLibraryFolder(bin);
    fs::create_directories(bin);
    EXPECT_EQ(installed.parent_path().filename(), fs::path(ANTEMORTEM_TEST_MULTIARCH).filename());
    EXPECT_EQ(installed.filename(), "antemortem");
    EXPECT_TRUE(installed.string().starts_with((root / "usr" / "lib").string())) << installed;

    // Found nowhere: the program's folder, so messages name it.
    EXPECT_EQ(platform::privateLibraryFolder(bin, "libx.so"), bin);
    touch(installed / "libx.so");
    EXPECT_EQ(platform::privateLibraryFolder(bin, "libx.so"), installed);
    // A build tree keeps everything beside the program.
    touch(bin / "libx.so");
    EXPECT_EQ(platform::privateLibraryFolder(bin, "libx.so"), bin);
}

// Uses lstat, so a link would show its own mode and not its target's. The mask drops the file type
// and keeps the permission, set-id and sticky bits.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(RuntimeFolder, KeepsAPrivateOneAndReplacesAMissingOrOpenOne)
{
    TempDir dir;
    // Folders made as a fallback land in the test's own folder, not in the real temporary one.
    ScopedEnv tmp("TMPDIR", dir.path());
    {
        ScopedEnv unset("XDG_RUNTIME_DIR", std::nullopt);
        const std::string made = platform::ensurePrivateRuntimeFolder();
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(made.starts_with(dir.path().toStdString())) << made;
        EXPECT_EQ(modeOf(made), 0700u);
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(), made);
        // The same folder next time.
        qunsetenv("XDG_RUNTIME_DIR");
        // With the variable still set, the second call could simply accept its value; unset, it
        // has to find the folder again by itself.
        EXPECT_EQ(platform::ensurePrivateRuntimeFolder(), made);
    }
    const QString open = dir.file(QStringLiteral("open"));
    QDir().mkpath(open);
    // The mode mkpath gives depends on the umask, so it is set explicitly.
    chmod(QFile::encodeName(open).constData(), 0755);
    {
        ScopedEnv openOne("XDG_RUNTIME_DIR", open);
        const std::string used = platform::ensurePrivateRuntimeFolder();
        EXPECT_NE(used, open.toStdString());
        EXPECT_EQ(modeOf(used), 0700u);
        EXPECT_EQ(modeOf(open.toStdString()), 0755u); // left as it was
    }
    const QString own = dir.file(QStringLiteral("own"));
    QDir().mkpath(own);
    chmod(QFile::encodeName(own).constData(), 0700);
    ScopedEnv ownOne("XDG_RUNTIME_DIR", own);
    EXPECT_EQ(platform::ensurePrivateRuntimeFolder(), own.toStdString());
}

TEST(RuntimeFolder, ANameTakenByAnOpenFolderGivesAFreshOne)
{
    TempDir dir;
    ScopedEnv tmp("TMPDIR", dir.path());
    ScopedEnv unset("XDG_RUNTIME_DIR", std::nullopt);
    // The expected name ends in the effective user id: user 1000 gets antemortem-runtime-1000.
    const std::string taken = dir.path().toStdString() + "/antemortem-runtime-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, 0777 becoming 0755 under 022; chmod makes the folder
    // really open to everyone.
    chmod(taken.c_str(), 0777);
    const std::string used = platform::ensurePrivateRuntimeFolder();
    ASSERT_FALSE(used.empty());
    EXPECT_NE(used, taken);
    EXPECT_EQ(modeOf(used), 0700u);
}

} // namespace
