// The antemortem program's command-line conventions: help on standard output
// with exit code 0, the version, usage on standard error with exit code 2 for
// what it does not know, and no Qt warning in a run without a runtime folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

Outcome antemortem(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testBinaryDir() + QStringLiteral("/antemortem"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    struct Case {
        QStringList args;
        const char* shows;
    };
    const Case cases[] = {
        {{"--help"}, "usage: antemortem COMMAND"},
        {{"-h"}, "boleto-json --db DIR"},
        {{"report", "--help"}, "usage: antemortem report --db DIR|URL"},
        {{"demo-db", "-h"}, "usage: antemortem demo-db --out"},
        {{"soap", "call", "--help"}, "usage: antemortem soap call"},
        {{"--version"}, "antemortem 3."},
    };
    for (const Case& c : cases) {
        const Outcome r = antemortem(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c.shows))) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST(CommandLineTest, UnknownCommandsAndOptionsExitWithUsageOnStandardError)
{
    struct Case {
        QStringList args;
        const char* shows;
    };
    const Case cases[] = {
        {{}, "usage: antemortem COMMAND"},
        {{"--frobnicate"}, "Unknown option '--frobnicate'"},
        {{"frobnicate"}, "Unknown command 'frobnicate'"},
        {{"rows", "--db", "x", "--colour"}, "usage: antemortem rows"},
        {{"report", "--db"}, "usage: antemortem report"},
        {{"soap", "call", "I", "Op", "--nope"}, "usage: antemortem soap call"},
    };
    for (const Case& c : cases) {
        const Outcome r = antemortem(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.shows))) << r.err.toStdString();
    }
}

TEST(CommandLineTest, NoQtWarningWithoutARuntimeFolder)
{
    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    const QString db = dir.file(QStringLiteral("db"));
    Outcome r = antemortem({"demo-db", "--out", db, "--days", "1", "--lots-per-day", "3"}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    r = antemortem({"rows", "--db", db, "--date", "2026-12-15"}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

} // namespace
