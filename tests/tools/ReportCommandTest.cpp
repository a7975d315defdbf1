#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// The report command against a small demo database, with its own temporary
// and common data folders and the PDF component registered there.
class ReportCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite = new TempDir;
        ASSERT_EQ(run("antemortem", {"demo-db", "--out", db(), "--days", "1", "--lots-per-day", "30"}).exitCode, 0);
        QDir().mkpath(suite->file("common"));
        ASSERT_EQ(run("regsvr", {"/s", testBinaryDir() + "/libPDFSplitMerge.so"}).exitCode, 0);
    }
    static void TearDownTestSuite() { delete suite; }

    struct Result {
        int exitCode;
        QString out, err;
    };
    static Result run(const char* program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANTEMORTEM_COMMON_DATA_DIR", suite->file("common"));
        env.insert("TMPDIR", suite->path());
        p.setProcessEnvironment(env);
        p.start(testBinaryDir() + "/" + program, args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QString db() { return suite->file("db"); }
    static int pages(const QString& pdf)
    {
        QProcess p;
        p.start("qpdf", {"--show-npages", pdf});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toInt();
    }
    static bool checks(const QString& pdf)
    {
        return QProcess::execute("qpdf", {"--check", pdf}) == 0;
    }
    static TempDir* suite;
};
TempDir* ReportCommandTest::suite = nullptr;

TEST_F(ReportCommandTest, WritesBothLayoutsAndTheMergedNotice)
{
    const QString front = suite->file("front.pdf"), back = suite->file("back.pdf"), out = suite->file("notice.pdf");
    const Result r = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--front", front,
                                        "--back", back, "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, out);
    EXPECT_TRUE(checks(out));
    EXPECT_EQ(pages(back), 1);
    EXPECT_EQ(pages(out), pages(front) + 1);

    // Without file options everything goes to the private temporary folder.
    const Result plain = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--order", "sequence",
                                            "--hide-travel-time", "--company", "1"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.endsWith("/AnteMortem.pdf"));
    EXPECT_TRUE(QFile::exists(QFileInfo(plain.out).dir().filePath("relatorio.pdf")));
    EXPECT_TRUE(QFile::exists(QFileInfo(plain.out).dir().filePath("verso.pdf")));
    EXPECT_EQ(QFileInfo(plain.out).dir().path(), QDir(suite->path()).filePath(QFileInfo(plain.out).dir().dirName()));
}

TEST_F(ReportCommandTest, ExitCodesTellNothingToPrintBadArgumentsAndErrors)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* mentions;
    };
    const Case cases[] = {
        {{"report", "--db", db(), "--date", "2027-01-01"}, 1, "Não existem dados a serem exibidos para a data informada."},
        {{"report", "--db", db(), "--date", "2026-12-15", "--company", "99"}, 1, "Não existem dados"},
        {{"report", "--db", db(), "--date", "15/12/2026"}, 2, "not a valid date"},
        {{"report", "--db", db()}, 2, "--date"},
        {{"report", "--db", db(), "--date", "2026-12-15", "--order", "random"}, 2, "--order"},
        {{"report", "--db", suite->file("nowhere"), "--date", "2026-12-15"}, 2, "does not exist"},
        {{"report", "--db", suite->path(), "--date", "2026-12-15"}, 3, "missing"},
        {{"report", "--db", db(), "--date", "2026-12-15", "--out", suite->file("no/such/dir/x.pdf")}, 3, ""},
    };
    for (const Case& c : cases) {
        const Result r = run("antemortem", c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mentions))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(suite->file("no/such/dir/x.pdf")));
}

} // namespace
