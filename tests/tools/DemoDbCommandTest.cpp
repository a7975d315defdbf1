#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "TempDir.h"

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

} // namespace
