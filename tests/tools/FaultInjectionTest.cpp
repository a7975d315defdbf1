// The report command when the machine or the database misbehaves: a full
// disk while the PDFs are written, a database file locked by another writer,
// and database files that are not databases, were cut short or are empty
// (no bytes). Each ends with a clear error and exit code 3, never a crash, a
// hang or a partial file left behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

class FaultInjectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite = new TempDir;
        ASSERT_EQ(run({"demo-db", "--out", db(), "--days", "1", "--lots-per-day", "30"}).exitCode, 0);
        QDir().mkpath(suite->file("common"));
        QProcess regsvr;
        regsvr.setProcessEnvironment(environment());
        regsvr.start(testBinaryDir() + "/regsvr", {"/s", testBinaryDir() + "/libPDFSplitMerge.so"});
        ASSERT_TRUE(regsvr.waitForFinished(60000));
        ASSERT_EQ(regsvr.exitCode(), 0);
    }
    static void TearDownTestSuite() { delete suite; }

    struct Result {
        int exitCode;
        QString err;
        qint64 ms;
    };
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANTEMORTEM_COMMON_DATA_DIR", suite->file("common"));
        env.insert("TMPDIR", suite->path());
        return env;
    }
    // Runs antemortem, under a file size limit in KiB when one is given
    // (writes past it fail with "file too large" instead of killing it).
    static Result run(const QStringList& args, int fileSizeLimitKiB = 0)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        QElapsedTimer clock;
        clock.start();
        if (fileSizeLimitKiB > 0) {
            p.start("/bin/sh", QStringList{"-c", "ulimit -f \"$0\"; trap '' XFSZ; exec \"$@\"",
                                           QString::number(fileSizeLimitKiB), testBinaryDir() + "/antemortem"}
                                   + args);
        } else {
            p.start(testBinaryDir() + "/antemortem", args);
        }
        if (!p.waitForFinished(120000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
                clock.elapsed()};
    }
    static QString db() { return suite->file("db"); }
    static TempDir* suite;
};
TempDir* FaultInjectionTest::suite = nullptr;

TEST_F(FaultInjectionTest, AFullDiskWhileThePdfsAreWrittenLeavesNoPartialFile)
{
    // Limits that stop the front page, the back page and the merged notice.
    for (const int limitKiB : {4, 40, 80}) {
        SCOPED_TRACE(limitKiB);
        const QString out = suite->file(QStringLiteral("full-%1").arg(limitKiB));
        QDir().mkpath(out);
        const Result r = run({"report", "--db", db(), "--date", "2026-12-15", "--front", out + "/front.pdf", "--back",
                              out + "/back.pdf", "--out", out + "/notice.pdf"},
                             limitKiB);
        if (r.exitCode == 0)
            continue; // the limit was large enough for everything
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        EXPECT_FALSE(QFile::exists(out + "/notice.pdf")) << "no merged notice after a failure";
        for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = out + "/" + name;
            EXPECT_TRUE(name == "front.pdf" || name == "back.pdf") << "left behind: " << name.toStdString();
            EXPECT_EQ(QProcess::execute("qpdf", {"--check", path}), 0) << "incomplete: " << name.toStdString();
        }
    }
}

TEST_F(FaultInjectionTest, ADatabaseLockedByAnotherWriterGivesAClearErrorAfterABoundedWait)
{
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(QDir(db()).filePath("ZARIZ_PEC.db"));
        ASSERT_TRUE(writer.open());
        QSqlQuery lock(writer);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE")) << lock.lastError().text().toStdString();
        const Result r = run({"report", "--db", db(), "--date", "2026-12-15", "--out", suite->file("locked.pdf")});
        lock.exec("ROLLBACK");
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("locked") || r.err.contains("bloqueado")) << r.err.toStdString();
        EXPECT_LT(r.ms, 60000);
        EXPECT_FALSE(QFile::exists(suite->file("locked.pdf")));
        writer.close();
    }
    QSqlDatabase::removeDatabase("writer");
}

TEST_F(FaultInjectionTest, ADatabaseFileThatIsNoDatabaseIsCutShortOrEmptyFailsAtConnectWithItsName)
{
    QFile original(QDir(db()).filePath("ZARIZ_PEC.db"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    original.close();
    const struct {
        const char* label;
        QByteArray content;
        const char* mentions;
    } cases[] = {
        {"text", QByteArray("isto não é um banco de dados\n").repeated(200), "cannot be read as a database"},
        {"cut short", good.left(good.size() / 3), "cannot be read as a database"},
        {"header only", good.left(100), "cannot be read as a database"},
        // SQLite takes a file of no bytes for an empty database.
        {"no bytes", QByteArray(), "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir broken;
        for (const QString& name : QDir(db()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(db()).filePath(name), broken.file(name)));
        QFile damaged(broken.file("ZARIZ_PEC.db"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.content);
        damaged.close();
        for (const char* command : {"rows", "report"}) {
            QStringList args{command, "--db", broken.path(), "--date", "2026-12-15"};
            if (QLatin1String(command) == QLatin1String("report"))
                args << "--out" << broken.file("notice.pdf");
            const Result r = run(args);
            EXPECT_EQ(r.exitCode, 3) << command << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(broken.file("ZARIZ_PEC.db"))) << command << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.mentions)) << command << ": " << r.err.toStdString();
        }
    }
}

} // namespace
