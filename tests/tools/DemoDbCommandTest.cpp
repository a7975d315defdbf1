#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/FolderLock.h"

namespace {

struct CommandResult {
    int exitCode;
    QString err;
};

CommandResult antemortem(const QStringList& args)
{
    QProcess p;
    p.start(testBinaryDir() + QStringLiteral("/antemortem"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(DemoDbCommandTest, WritesAFolderAndRefusesBadArgumentsAndNonEmptyFolders)
{
    TempDir dir;
    const QString out = dir.file(QStringLiteral("db"));
    EXPECT_EQ(antemortem({"demo-db", "--out", out, "--days", "1", "--lots-per-day", "5"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/ZARIZ_PEC.db")));
    EXPECT_EQ(QFile::permissions(out + QStringLiteral("/zariz.ini")) & (QFile::ReadOther | QFile::ReadGroup), 0);

    const CommandResult again = antemortem({"demo-db", "--out", out});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--force")));
    EXPECT_EQ(antemortem({"demo-db", "--out", out, "--force", "--lots-per-day", "3"}).exitCode, 0);

    struct Bad {
        QStringList args;
        const char* mentions;
    };
    const Bad bad[] = {
        {{"demo-db"}, "--out"},
        {{"demo-db", "--out", dir.file("x"), "--date", "2026-02-31"}, "not a valid date"},
        {{"demo-db", "--out", dir.file("x"), "--days", "0"}, "--days"},
        {{"demo-db", "--out", dir.file("x"), "--lots-per-day", "many"}, "--lots-per-day"},
        {{"demo-db", "--out", dir.file("x"), "--seed", "-1"}, "--seed"},
        {{"no-such-command"}, "Unknown command"},
    };
    for (const Bad& b : bad) {
        const CommandResult r = antemortem(b.args);
        EXPECT_EQ(r.exitCode, 2) << b.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(b.mentions))) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(dir.file("x")).exists());
}

// While one process writes a folder (here: holds its lock), a second run
// into it is told so, leaves its files alone (also with --force) and ends
// with the database error code; once the first is done the folder is free.
TEST(DemoDbCommandTest, ASecondRunIntoAFolderBeingWrittenIsToldAnotherProcessIsWritingIt)
{
    TempDir dir;
    const QString out = dir.file(QStringLiteral("db"));
    ASSERT_EQ(antemortem({"demo-db", "--out", out, "--days", "1", "--lots-per-day", "3"}).exitCode, 0);
    const QStringList before = QDir(out).entryList(QDir::Files);
    {
        const platform::FolderLock writing(QFile::encodeName(out).toStdString());
        ASSERT_FALSE(writing.busy());
        for (const QStringList& args : {QStringList{"demo-db", "--out", out}, QStringList{"demo-db", "--out", out, "--force"},
                                        QStringList{"demo-db", "--out", out + QStringLiteral("/."), "--force"}}) {
            const CommandResult r = antemortem(args);
            EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("another process is writing the folder"))) << r.err.toStdString();
            EXPECT_EQ(QDir(out).entryList(QDir::Files), before);
        }
    }
    EXPECT_EQ(antemortem({"demo-db", "--out", out, "--force", "--days", "1", "--lots-per-day", "3"}).exitCode, 0);

    // Two runs started together into a new folder: one writes it, the other
    // says why it did not (the folder was being written, or was written).
    const QString fresh = dir.file(QStringLiteral("fresh"));
    QProcess runs[2];
    for (QProcess& p : runs)
        p.start(testBinaryDir() + QStringLiteral("/antemortem"),
                {"demo-db", "--out", fresh, "--days", "2", "--lots-per-day", "300"});
    int written = 0;
    for (QProcess& p : runs) {
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitCode() == 0) {
            ++written;
            continue;
        }
        EXPECT_TRUE((p.exitCode() == 3 && err.contains(QStringLiteral("another process is writing the folder")))
                    || (p.exitCode() == 2 && err.contains(QStringLiteral("is not empty"))))
            << p.exitCode() << ": " << err.toStdString();
    }
    EXPECT_EQ(written, 1);
}

} // namespace
