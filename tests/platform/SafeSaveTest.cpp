// Saving a file the user keeps: the mode it gets, links, names up to the
// longest the file system takes, what is refused and why, and the stale
// temporary files of an earlier save that was killed.
#include "TempDir.h"
#include "platform/SafeSave.h"
#include "platform/SafeSaveFile.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "FileModes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode is set after writing, so that even 0444 works and the umask has no say. A failed ASSERT
// leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The marker text keeps a file that cannot be opened from passing for an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Saves `content` to `path`; the error number, 0 when it was saved.
int save(const QString& path, const QByteArray& content)
{
    platform::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.systemError();
    // A short write counts as a failure. Returning here destroys the file object without a commit,
    // so the target stays as it was.
    if (file.write(content) != content.size())
        return file.systemError();
    return file.commit() ? 0 : file.systemError();
}

// Hidden and System are needed to see temporary files, whose names start with a dot, and also
// pipes and dangling links.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each case runs in a fresh folder, first with an abandoned save and then with a committed one. A
// new file gets 0666 less the umask: 022 gives 0644 and 077 gives 0600. An existing mode wins over
// the umask, so 0664 stays 0664 under 077.
TEST(SafeSave, ANewFileTakesTheUmaskAReplacedFileKeepsItsModeALinkLeadsToItsFile)
{
    enum class Place { Plain, ThroughLink, ThroughDanglingLink };
    const struct {
        const char* label;
        mode_t umask;
        Place place;
        int existingMode; // -1: no file there before
        mode_t expected;
    } cases[] = {
        {"new, umask 022", 022, Place::Plain, -1, 0644},
        {"new, umask 077", 077, Place::Plain, -1, 0600},
        {"existing 0600, umask 022", 022, Place::Plain, 0600, 0600},
        {"existing 0640, umask 077", 077, Place::Plain, 0640, 0640},
        {"existing 0444 (read-only), umask 022", 022, Place::Plain, 0444, 0444},
        {"link to existing 0600, umask 022", 022, Place::ThroughLink, 0600, 0600},
        {"link to existing 0664, umask 077", 077, Place::ThroughLink, 0664, 0664},
        {"link to nothing yet, umask 077", 077, Place::ThroughDanglingLink, -1, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedUmask mask(c.umask);
        TempDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
        // file is where the content must end up and name is the path given to the save; they
        // differ only when name is a link.
        const QString file = c.place == Place::Plain ? dir.file("k.xlsx") : dir.file("real/target.xlsx");
        if (c.existingMode >= 0)
            writeFile(file, "old", static_cast<mode_t>(c.existingMode));
        const QString name = dir.file("k.xlsx");
        if (c.place != Place::Plain) {
            // The target is resolved from the link's folder, not from the working directory, so a
            // save that follows the link by hand must do the same.
            ASSERT_EQ(::symlink("real/target.xlsx", QFile::encodeName(name).constData()), 0); // relative
        }

        // Abandoned before commit: nothing changes.
        {
            // The inner block destroys the object without a commit before the checks run.
            platform::SafeSaveFile abandoned(name);
            ASSERT_TRUE(abandoned.open(QIODevice::WriteOnly));
            abandoned.write("abandoned");
        }
        EXPECT_EQ(QFileInfo::exists(file), c.existingMode >= 0);

        ASSERT_EQ(save(name, "new content"), 0);
        EXPECT_EQ(contentOf(file), "new content");
        EXPECT_EQ(modeOf(file), c.expected);
        if (c.place != Place::Plain) {
            EXPECT_TRUE(QFileInfo(name).isSymLink()) << "the link stays";
            EXPECT_EQ(QFileInfo(name).symLinkTarget(), QFileInfo(file).absoluteFilePath());
        }
        // Both folders are listed because a temporary file could be left beside the link or beside
        // its target.
        EXPECT_EQ(entriesOf(dir.path()), (QStringList{"k.xlsx", "real"}));
        EXPECT_EQ(entriesOf(dir.file("real")), c.place == Place::Plain ? QStringList{} : QStringList{"target.xlsx"});
    }
}

TEST(SafeSave, TheMergeMayReplaceALinkInsteadOfFollowingIt)
{
    TempDir dir;
    writeFile(dir.file("victim"), "keep me", 0600);
    ASSERT_TRUE(QFile::link(dir.file("victim"), dir.file("out.pdf")));
    {
        // Links::Replace is the opposite of what the SafeSaveFile cases above expect, where the
        // link stays and its target gets the content.
        platform::SafeSave save(QFile::encodeName(dir.file("out.pdf")).toStdString(), platform::SafeSave::Links::Replace);
        ASSERT_EQ(::write(save.descriptor(), "merged", 6), 6);
        save.commit();
    }
    EXPECT_FALSE(QFileInfo(dir.file("out.pdf")).isSymLink());
    EXPECT_EQ(contentOf(dir.file("out.pdf")), "merged");
    EXPECT_EQ(contentOf(dir.file("victim")), "keep me");
}

TEST(SafeSave, EveryNameTheFileSystemTakesIsSavedALongerOneGetsTheSystemsReason)
{
    TempDir dir;
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    // Keeps the shortest computed length, nameMax - 12, at one or more; it also stops the test
    // when pathconf returns -1.
    ASSERT_GT(nameMax, 12);
    // The limit counts bytes, not characters. With a limit of 255 this is 127 two-byte letters and
    // one "a", 255 bytes in all.
    const QString twoByteCharacters = QString(static_cast<int>(nameMax / 2), QChar(u'ç')) + QString(nameMax % 2, 'a');
    ASSERT_EQ(twoByteCharacters.toUtf8().size(), nameMax);
    // A temporary name adds 12 bytes: a dot before the name, a dot and six characters after it,
    // and ".tmp". With a limit of 255, a name of 243 bytes just fits and one of 244 does not.
    const QString names[] = {
        "k",
        QString(200, 'n'),
        QString(static_cast<int>(nameMax - 12), 'n'), // its temporary name just fits unshortened
        QString(static_cast<int>(nameMax - 11), 'n'), // the first that needs a shorter one
        QString(static_cast<int>(nameMax - 5), 'n') + ".xlsx",
        QString(static_cast<int>(nameMax), 'n'),
        twoByteCharacters, // shortened at a character's boundary
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toUtf8().size());
        EXPECT_EQ(save(dir.file(name), "x"), 0);
        EXPECT_EQ(contentOf(dir.file(name)), "x");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{name}) << "no temporary file is left";
        // Removed so that the next round's listing holds nothing but its own name.
        QFile::remove(dir.file(name));
    }

    platform::SafeSaveFile tooLong(dir.file(QString(static_cast<int>(nameMax + 1), 'n')));
    // The refusal must come from open(), before any content is written.
    EXPECT_FALSE(tooLong.open(QIODevice::WriteOnly));
    EXPECT_EQ(tooLong.systemError(), ENAMETOOLONG);
    EXPECT_EQ(tooLong.errorString(), "o nome do arquivo é longo demais");
    EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
}

TEST(SafeSave, WhatCannotBeSavedIsRefusedWithItsReasonAndLeavesEverythingAsItWas)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Opening a pipe for writing blocks until a reader appears, so a save that opened it without
    // checking its type would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe")).constData(), 0600), 0);
    // Each link points at the other, so following them never reaches a file.
    ASSERT_TRUE(QFile::link(dir.file("loop-b"), dir.file("loop-a")));
    ASSERT_TRUE(QFile::link(dir.file("loop-a"), dir.file("loop-b")));
    writeFile(dir.file("plain"), "plain", 0644);
    const QStringList before = entriesOf(dir.path());
    const struct {
        const char* name;
        // An errno value, or the platform's own code for a target that is not a regular file.
        int code;
        const char* reason;
    } cases[] = {
        {"folder", EISDIR, "é uma pasta"},
        {"pipe", platform::kNotARegularFile, "não é um arquivo comum"},
        {"no-such-folder/k.xlsx", ENOENT, "o arquivo ou a pasta não existe"},
        {"plain/k.xlsx", ENOTDIR, "uma parte do caminho não é uma pasta"},
        {"loop-a", ELOOP, "o caminho passa por links simbólicos demais"},
        {"", ENOENT, "o arquivo ou a pasta não existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty name is passed as an empty path and not joined to the folder.
        platform::SafeSaveFile file(*c.name ? dir.file(c.name) : QString());
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.systemError(), c.code);
        EXPECT_EQ(file.errorString(), QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(entriesOf(dir.path()), before);
    EXPECT_TRUE(entriesOf(dir.file("folder")).isEmpty());
}

TEST(SafeSave, ALinkAnotherUserLeftInASharedFolderIsNotFollowed)
{
    // Only a privileged process may give a link to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to give the link another owner";
    TempDir dir;
    const QString shared = dir.file("shared");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    // World-writable with the sticky bit, the usual mode of a shared temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    writeFile(dir.file("victim"), "keep me", 0644);
    const QByteArray link = QFile::encodeName(shared + "/k.xlsx");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("victim")).constData(), link.constData()), 0);
    // lchown changes the owner of the link itself; chown would follow it and change the victim.
    ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);

    EXPECT_EQ(save(shared + "/k.xlsx", "x"), EACCES);
    EXPECT_EQ(contentOf(dir.file("victim")), "keep me");
    EXPECT_TRUE(QFileInfo(shared + "/k.xlsx").isSymLink());

    // The same link of the folder's owner is followed.
    ASSERT_EQ(::lchown(link.constData(), 0, 0), 0);
    EXPECT_EQ(save(shared + "/k.xlsx", "x"), 0);
    EXPECT_EQ(contentOf(dir.file("victim")), "x");
}

// Both saves run while one temporary file is locked. What decides is the whole pattern of a name
// together with the lock, not the age of the file.
TEST(SafeSave, StaleTemporaryFilesOfTheSameNameGoAFileStillBeingWrittenStays)
{
    TempDir dir;
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    const QString longName = QString(static_cast<int>(nameMax), 'n');
    // A name of full length has its temporary name shortened, so the prefix is asked of SafeSave
    // and not built by hand.
    const QString shortenedPrefix = QString::fromStdString(
        platform::SafeSave::temporaryPrefix(longName.toStdString(), nameMax));
    const QStringList stale = {
        ".k.xlsx.AbC123.tmp",     // left by a killed save
        ".k.xlsx.3735928559.tmp", // by an earlier version of the merge
        shortenedPrefix + "Zz0000.tmp",
    };
    // These fall outside the cleanup through a held lock, an added ending, a hyphen in the middle
    // part, another file's name and a missing leading dot.
    const QStringList kept = {
        ".k.xlsx.Locked.tmp",     // a save still being written
        ".k.xlsx.AbC123.tmp.bak", // not a name of ours
        ".k.xlsx.ab-12.tmp",
        ".other.xlsx.AbC123.tmp", // another file's
        "k.xlsx.AbC123.tmp",
    };
    for (const QString& name : stale + kept)
        writeFile(dir.file(name), "partial", 0644);
    const int writer = ::open(QFile::encodeName(dir.file(".k.xlsx.Locked.tmp")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // An flock lock belongs to the open file, not to the process, so it also holds against another
    // open of the file by the save in this same process.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    ASSERT_EQ(save(dir.file("k.xlsx"), "x"), 0);
    // Each save clears only the leftovers of its own name, so the shortened one needs this second
    // save.
    ASSERT_EQ(save(dir.file(longName), "x"), 0);
    ::close(writer);

    QStringList expected = kept + QStringList{"k.xlsx", longName};
    // Sorted to match the name order in which entriesOf lists the folder.
    expected.sort();
    EXPECT_EQ(entriesOf(dir.path()), expected);
}

} // namespace
