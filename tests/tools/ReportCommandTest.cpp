/*
 * Runs the antemortem program as a child process and judges it from outside: exit code, standard
 * output, messages and the PDF files it writes. The suite builds one demo database and registers
 * the PDF component once; the tests then start the program through run(), which points it at the
 * suite's private folders. The tests share those folders until the suite ends, so each gives its
 * output files names of its own. Tests that need a server build further databases and skip when
 * the suite runs on embedded files. They provoke connection failures, kill a replacement halfway,
 * and compare both backends row by row.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "TempDir.h"
#include "TestHostDatabase.h"
#include "hostdb/PgSession.h"

namespace {

// The report command against a small demo database (a folder, or a database
// on the test server), with its own temporary and common data folders and the
// PDF component registered there.
class ReportCommandTest : public ::testing::Test {
protected:
    // The steps depend on each other: run() takes its environment from the suite folder, so that
    // folder exists before the first program starts, and the demo data is in place before a test
    // reads it.
    static void SetUpTestSuite()
    {
        suite = new TempDir;
        database = new testdb::TestHostDatabase;
        // The data is written through ownerLocation(), while the tests read through location(),
        // which db() returns.
        ASSERT_EQ(run("antemortem", {"demo-db", "--out", database->ownerLocation(), "--days", "1", "--lots-per-day", "30"})
                      .exitCode,
                  0);
        // Created before regsvr runs, since run() names this folder as the common data folder of
        // every program it starts.
        QDir().mkpath(suite->file("common"));
        ASSERT_EQ(run("regsvr", {"/s", testBinaryDir() + "/libPDFSplitMerge.so"}).exitCode, 0);
    }
    static void TearDownTestSuite()
    {
        // Released in the reverse order of creation: the database first, then the folder.
        delete database;
        delete suite;
    }

    // What a finished program left behind. Standard output is trimmed, so a printed path compares
    // equal without its line break; the error text is kept as it came.
    struct Result {
        int exitCode;
        QString out, err;
    };
    // extra: variables to set (a null value removes the variable).
    static Result run(const char* program, const QStringList& args,
                      const std::vector<std::pair<QString, QString>>& extra = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANTEMORTEM_COMMON_DATA_DIR", suite->file("common"));
        env.insert("TMPDIR", suite->path());
        env.insert("XDG_DATA_HOME", suite->file("user-data"));
        // Applied after the defaults above, so a test can replace even the common data folder. A
        // null QString removes a variable, whereas an empty but non-null one sets it to nothing.
        for (const auto& [name, value] : extra) {
            if (value.isNull())
                env.remove(name);
            else
                env.insert(name, value);
        }
        p.setProcessEnvironment(env);
        p.start(testBinaryDir() + "/" + program, args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QString db() { return database->location(); }
    // Asks qpdf for the page count. Output that is not a number converts to 0, so a missing or
    // unreadable PDF counts as 0 pages and fails the comparison with a real count.
    static int pages(const QString& pdf)
    {
        QProcess p;
        p.start("qpdf", {"--show-npages", pdf});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toInt();
    }
    // qpdf exits with 0 only when it found neither errors nor warnings, so a PDF that merely needs
    // repair fails as well.
    static bool checks(const QString& pdf)
    {
        return QProcess::execute("qpdf", {"--check", pdf}) == 0;
    }
    // Static because the setup of the suite fills them once for all tests; gtest makes a new
    // fixture object for each test.
    static TempDir* suite;
    static testdb::TestHostDatabase* database;
};
TempDir* ReportCommandTest::suite = nullptr;
testdb::TestHostDatabase* ReportCommandTest::database = nullptr;

TEST_F(ReportCommandTest, WritesBothLayoutsAndTheMergedNotice)
{
    const QString front = suite->file("front.pdf"), back = suite->file("back.pdf"), out = suite->file("notice.pdf");
    const Result r = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--front", front,
                                        "--back", back, "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Standard output carries the path of the merged notice and nothing else, so a caller can use
    // it directly.
    EXPECT_EQ(r.out, out);
    EXPECT_TRUE(checks(out));
    EXPECT_EQ(pages(back), 1);
    // The merge adds exactly the one back page: a front of 2 pages must give a notice of 3.
    EXPECT_EQ(pages(out), pages(front) + 1);

    // Without file options everything goes to the private temporary folder.
    const Result plain = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--order", "sequence",
                                            "--hide-travel-time", "--company", "1"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.endsWith("/AnteMortem.pdf"));
    EXPECT_TRUE(QFile::exists(QFileInfo(plain.out).dir().filePath("relatorio.pdf")));
    EXPECT_TRUE(QFile::exists(QFileInfo(plain.out).dir().filePath("verso.pdf")));
    // The private folder lies directly under TMPDIR. For an output of T/abc/AnteMortem.pdf the
    // folder is T/abc, and joining T with its last part, abc, must give the same path; a deeper
    // folder would not match.
    EXPECT_EQ(QFileInfo(plain.out).dir().path(), QDir(suite->path()).filePath(QFileInfo(plain.out).dir().dirName()));
}

// Runs the same report three times, with a random, a zero and again a random hash seed, and
// compares all three PDFs of each run with those of the first. Output that follows the order of a
// hash table would differ between runs.
TEST_F(ReportCommandTest, TheSameDataGivesTheSameBytesInEveryProcess)
{
    // Qt orders its hash tables by a seed drawn per process; QT_HASH_SEED=0
    // fixes it at zero. Each run is a process of its own.
    const std::vector<std::pair<QString, QString>> seeds[] = {
        {{"QT_HASH_SEED", QString()}}, {{"QT_HASH_SEED", "0"}}, {{"QT_HASH_SEED", QString()}}};
    // One entry per run, each with the bytes of the front, the back and the merged PDF in the
    // order of files.
    std::vector<std::array<QByteArray, 3>> outputs;
    // The underscore keeps the name apart from run(), which the loop below still has to call.
    int run_ = 0;
    for (const auto& seed : seeds) {
        const QString tag = QString::number(++run_);
        const QStringList files{suite->file("front" + tag + ".pdf"), suite->file("back" + tag + ".pdf"),
                                suite->file("merged" + tag + ".pdf")};
        const Result r = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--front", files[0],
                                            "--back", files[1], "--out", files[2]}, seed);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        std::array<QByteArray, 3> bytes;
        for (int i = 0; i < 3; ++i) {
            QFile file(files[i]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes[static_cast<size_t>(i)] = file.readAll();
        }
        outputs.push_back(bytes);
    }
    const char* names[] = {"front", "back", "merged"};
    // Starts at 1 because run 0 is the reference. The message adds 1 to the index, so it names the
    // number used in the file names: index 1 is front2.pdf.
    for (size_t run = 1; run < outputs.size(); ++run)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(outputs[run][i] == outputs[0][i]) << names[i] << " of run " << run + 1 << " differs";
}

TEST_F(ReportCommandTest, OnAFreshMachineAUserWithoutRightsGetsTheComponentRegisteredForThemselves)
{
    // No registration anywhere, and a common data folder nobody may write.
    QFile blocker(suite->file("no-rights"));
    // A plain file now stands where the path below needs a folder, so no-rights/lib cannot be
    // created. This holds for root too, whom permission bits would not stop.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Both places are replaced: the common folder cannot be written, and the user folder is a new
    // one without the registrations of other runs.
    const std::vector<std::pair<QString, QString>> fresh{{"ANTEMORTEM_COMMON_DATA_DIR", suite->file("no-rights/lib")},
                                                         {"XDG_DATA_HOME", suite->file("fresh-user")}};
    const QString out = suite->file("fresh.pdf");
    const Result first = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--out", out}, fresh);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, out);
    EXPECT_TRUE(first.err.contains("registered " + testBinaryDir() + "/libPDFSplitMerge.so for this user"))
        << first.err.toStdString();
    // The message alone proves little, so the registry file under the new XDG_DATA_HOME is read as
    // well.
    QFile registry(suite->file("fresh-user/component-registry/classes"));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(registry.readAll().contains("/libPDFSplitMerge.so"));

    // Same environment as the first run, so the registration written there must be found and not
    // made again.
    const Result second = run("antemortem", {"report", "--db", db(), "--date", "2026-12-15", "--out", out}, fresh);
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains("for this user")) << "registered once";
}

// Code 1 stands for no data to print, 2 for arguments that cannot be used and 3 for a failure
// while working. A path that does not exist is a bad argument (2), while an existing folder
// without the database files is an error (3).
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
        // Decoded as UTF-8 because some of the expected messages hold accented letters.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mentions))) << r.err.toStdString();
    }
    // The missing folders must not be created just to hold the notice.
    EXPECT_FALSE(QFile::exists(suite->file("no/such/dir/x.pdf")));
}

// A server that cannot be reached, refuses the login, holds no host database
// or drops the connection while the report runs: a clear message, exit 3 and
// no notice written.
TEST_F(ReportCommandTest, ServerFailuresAreClearErrorsAndLeaveNoNotice)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "server addresses only";
    testdb::TestHostDatabase empty; // no schemas
    testdb::TestHostDatabase dropping;
    // One small data set, 10 lots on one day, serves the three databases that are spoiled below,
    // each in its own way.
    hostdb::DemoOptions small;
    small.days = 1;
    small.lotsPerDay = 10;
    dropping.generate(small);
    // The server ends the session from inside the report query, as when an
    // administrator or a restart kills it.
    {
        // The inner block ends the owner's session before the report runs.
        hostdb::PgSession owner(dropping.ownerLocation());
        // CREATE OR REPLACE keeps the owner and the grants of the function, so the report's login
        // can call it as before. SECURITY DEFINER runs the body with the owner's rights, and
        // pg_backend_pid() is the session that called it, so the report cuts its own connection.
        owner.exec("CREATE OR REPLACE FUNCTION zariz.nls_date_text(p_data date) RETURNS text"
                   " LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
                   " PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$");
    }
    // Another session holds a lock the report needs, for longer than the
    // lock limit; a statement runs for longer than the statement limit.
    testdb::TestHostDatabase locked;
    locked.generate(small);
    // Lives to the end of the test on purpose: the lock belongs to its open transaction and would
    // be released with the session. Declared after its database, it is also closed before that
    // database goes.
    hostdb::PgSession locker(locked.ownerLocation());
    // ACCESS EXCLUSIVE is the one mode that conflicts with a plain SELECT; any weaker lock would
    // let the report read on.
    locker.exec("BEGIN; LOCK TABLE zariz_pec.lote_abate IN ACCESS EXCLUSIVE MODE");
    testdb::TestHostDatabase slow;
    slow.generate(small);
    // The session is a temporary that ends with this statement; the replaced function stays in the
    // database.
    hostdb::PgSession(slow.ownerLocation())
        .exec("CREATE OR REPLACE FUNCTION zariz.nls_date_text(p_data date) RETURNS text"
              " LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$");
    const QString wrongPassword = suite->file("wrong-pgpass");
    {
        QFile file(wrongPassword);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The fields are host, port, database, user and password; the stars match any server, so
        // this entry applies wherever the test database runs.
        file.write("*:*:*:zariz_app:not-the-password\n");
        file.close();
        // libpq ignores a password file that others can read. Without this the login would fail
        // for want of a password, not because of a wrong one.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    struct Case {
        const char* label;
        QString db;
        std::vector<std::pair<QString, QString>> environment;
        const char* mentions;
    };
    // In the first case host is a folder path, which libpq takes as the place of a Unix socket;
    // nothing listens there, so no network is involved. The last case sets a limit of 0 and
    // expects the message to name the variable.
    const Case cases[] = {
        {"unreachable", QStringLiteral("postgresql://zariz_app@/x?host=%1&port=5432").arg(suite->file("no-server")), {},
         "Cannot connect to"},
        {"wrong password", db(), {{"PGPASSFILE", wrongPassword}}, "password authentication failed"},
        {"no schemas", empty.location(), {}, "holds no host database"},
        {"connection dropped", dropping.location(), {}, "connection to the database server was lost"},
        {"lock held", locked.location(), {{"ANTEMORTEM_PG_LOCK_TIMEOUT", "1"}}, "lock timeout"},
        {"statement too long", slow.location(), {{"ANTEMORTEM_PG_STATEMENT_TIMEOUT", "1"}}, "statement timeout"},
        {"limit not a number", db(), {{"ANTEMORTEM_PG_LOCK_TIMEOUT", "0"}}, "ANTEMORTEM_PG_LOCK_TIMEOUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own file: "lock held" becomes failed-lock-held.pdf, so a notice left
        // by one case cannot be blamed on another.
        const QString out = suite->file(QStringLiteral("failed-%1.pdf").arg(QString::fromLatin1(c.label).replace(' ', '-')));
        const Result r = run("antemortem", {"report", "--db", c.db, "--date", "2026-12-15", "--out", out}, c.environment);
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.mentions))) << r.err.toStdString();
        // The message may say that the login failed, but must not repeat the password.
        EXPECT_FALSE(r.err.contains(QStringLiteral("not-the-password")));
        // The clear message alone: no warning of the driver about the statements it could not free.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unable to free statement"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Replacing a server's host database is one transaction: a run killed while
// it writes leaves the old data whole, and a complete run replaces it.
TEST_F(ReportCommandTest, AReplacementCutShortLeavesTheOldDatabaseWhole)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "server databases only";
    testdb::TestHostDatabase target;
    // The runs write 7, 50 and 9 lots, so a count tells at once whose data the database holds.
    ASSERT_EQ(run("antemortem", {"demo-db", "--out", target.ownerLocation(), "--days", "1", "--lots-per-day", "7"}).exitCode, 0);
    hostdb::PgSession owner(target.ownerLocation());
    const QByteArray lots = "SELECT count(*) FROM zariz_pec.lote_abate";
    ASSERT_EQ(owner.value(lots), QStringLiteral("7"));

    // A workstation reading the old lots keeps the replacement waiting in
    // the middle of its transaction; it is killed there, then the reader ends.
    hostdb::PgSession reader(target.ownerLocation());
    reader.exec("BEGIN; SELECT count(*) FROM zariz_pec.lote_abate");
    // Started directly because run() waits for the program to end, and this one has to be killed
    // while it is at work.
    QProcess replacing;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", suite->path());
    // A high lock limit keeps the replacement from giving up by itself before the test has seen it
    // wait.
    env.insert("ANTEMORTEM_PG_LOCK_TIMEOUT", "120");
    replacing.setProcessEnvironment(env);
    replacing.start(testBinaryDir() + "/antemortem",
                    {"demo-db", "--out", target.ownerLocation(), "--force", "--days", "1", "--lots-per-day", "50"});
    ASSERT_TRUE(replacing.waitForStarted());
    bool waiting = false;
    // Polls for at least a minute (6000 rounds of 10 ms) and stops early when a lock request is
    // waiting or the program has ended; in the latter case the assertion below shows its messages.
    for (int i = 0; i < 6000 && !waiting && replacing.state() == QProcess::Running; ++i) {
        waiting = owner.value("SELECT count(*) FROM pg_locks WHERE NOT granted") != QLatin1String("0");
        if (!waiting)
            QThread::msleep(10);
    }
    ASSERT_TRUE(waiting) << replacing.readAllStandardError().toStdString();
    // The kill comes before the reader's rollback. In the other order the lock would be free and
    // the replacement could run on and commit.
    replacing.kill();
    replacing.waitForFinished();
    reader.exec("ROLLBACK");
    // The server ends the killed session's transaction when it finds its client gone.
    const QByteArray others = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                              " AND pid <> pg_backend_pid() AND query NOT LIKE 'ROLLBACK%'";
    for (int i = 0; i < 1000 && owner.value(others) != QLatin1String("0"); ++i)
        QThread::msleep(10);
    EXPECT_EQ(owner.value(others), QStringLiteral("0"));
    // Still 7 and not 50. The next check looks at a second schema, as a replacement that was only
    // partly undone could show there.
    EXPECT_EQ(owner.value(lots), QStringLiteral("7"));
    EXPECT_EQ(owner.value("SELECT count(*) FROM zariz_fis.empresa"), QStringLiteral("4"));

    ASSERT_EQ(run("antemortem", {"demo-db", "--out", target.ownerLocation(), "--force", "--days", "1", "--lots-per-day", "9"})
                  .exitCode,
              0);
    EXPECT_EQ(owner.value(lots), QStringLiteral("9"));
}

// The same demo seed on both backends: the same rows, byte for byte, for all
// companies and for one, in both orders, and the same merged notice.
TEST_F(ReportCommandTest, BothBackendsGiveTheSameRowsAndTheSameNotice)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "compares the server with the embedded database";
    testdb::TestHostDatabase server;
    const QString folder = suite->file("parity-sqlite");
    // Both databases are generated from this one list; a difference in any option would make the
    // comparison meaningless.
    const QStringList seed{"--days", "2", "--lots-per-day", "60", "--seed", "11", "--inconsistencies", "2"};
    ASSERT_EQ(run("antemortem", QStringList{"demo-db", "--out", server.ownerLocation()} + seed).exitCode, 0);
    ASSERT_EQ(run("antemortem", QStringList{"demo-db", "--out", folder} + seed).exitCode, 0);
    // Company 0 selects all companies, 1 a single one.
    for (const char* company : {"0", "1"})
        for (const char* order : {"lot", "sequence"}) {
            SCOPED_TRACE(std::string("company ") + company + ", order " + order);
            const QStringList args{"--date", "2026-12-15", "--company", company, "--order", order};
            const Result embedded = run("antemortem", QStringList{"rows", "--db", folder} + args);
            const Result onServer = run("antemortem", QStringList{"rows", "--db", server.location()} + args);
            ASSERT_EQ(embedded.exitCode, 0) << embedded.err.toStdString();
            ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
            // Two empty outputs would be equal too. The output is trimmed, so more than 2 line
            // breaks mean at least 4 lines.
            EXPECT_GT(embedded.out.count('\n'), 2);
            EXPECT_TRUE(onServer.out == embedded.out);

            const QString tag = QStringLiteral("%1-%2").arg(QString::fromLatin1(company), QString::fromLatin1(order));
            QByteArray notices[2];
            int i = 0;
            // The embedded database comes first, so notices[0] is its notice and notices[1] the
            // server's. The loop variable hides db() here.
            for (const QString& db : {folder, server.location()}) {
                const QString out = suite->file(QStringLiteral("parity-%1-%2.pdf").arg(tag).arg(i));
                const Result r = run("antemortem", QStringList{"report", "--db", db, "--out", out} + args);
                ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
                QFile file(out);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                notices[i++] = file.readAll();
            }
            EXPECT_FALSE(notices[0].isEmpty());
            EXPECT_TRUE(notices[0] == notices[1]) << "the merged notices differ";
        }
}

// Lots alike in destination priority, number (and sequence) and company
// print in the same order on both backends: here every lot of the demo days
// ties with the others of its company, so only the last sort key decides.
TEST_F(ReportCommandTest, LotsThatTieOnEverySortKeyComeOutInTheSameOrderOnBothBackends)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "compares the server with the embedded database";
    testdb::TestHostDatabase server;
    const QString folder = suite->file("ties-sqlite");
    const QStringList seed{"--days", "1", "--lots-per-day", "40", "--seed", "5"};
    ASSERT_EQ(run("antemortem", QStringList{"demo-db", "--out", server.ownerLocation()} + seed).exitCode, 0);
    ASSERT_EQ(run("antemortem", QStringList{"demo-db", "--out", folder} + seed).exitCode, 0);
    // Gives all lots the same number, sequence and destination but leaves the company alone. SQL
    // promises no order among rows that tie, so each backend could return them differently without
    // a deciding last key.
    const char* tie = "UPDATE zariz_pec.lote_abate SET numero_lote = 7, sequencia = 7,"
                      " id_destino_abate = (SELECT min(id_destino_abate) FROM zariz_pec.destino_abate)";
    {
        hostdb::PgSession owner(server.ownerLocation());
        owner.exec(tie);
    }
    {
        // The handle and the query live in this block because Qt wants both gone before
        // removeDatabase() is called for the connection.
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "ties");
        file.setDatabaseName(QDir(folder).filePath("ZARIZ_PEC.db"));
        ASSERT_TRUE(file.open());
        QSqlQuery q(file);
        // In the embedded form the schema is a file of its own, so the prefix is dropped from both
        // table names.
        ASSERT_TRUE(q.exec(QString::fromLatin1(tie).replace("zariz_pec.", ""))) << q.lastError().text().toStdString();
        // Makes sure the ties exist: an update that reached few or no lots would let the
        // comparison pass without testing anything.
        EXPECT_GT(q.numRowsAffected(), 20);
        file.close();
    }
    QSqlDatabase::removeDatabase("ties");
    for (const char* company : {"0", "1"})
        for (const char* order : {"lot", "sequence"}) {
            SCOPED_TRACE(std::string("company ") + company + ", order " + order);
            const QStringList args{"--date", "2026-12-15", "--company", company, "--order", order};
            const Result embedded = run("antemortem", QStringList{"rows", "--db", folder} + args);
            const Result onServer = run("antemortem", QStringList{"rows", "--db", server.location()} + args);
            ASSERT_EQ(embedded.exitCode, 0) << embedded.err.toStdString();
            ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
            EXPECT_GT(embedded.out.count('\n'), 5);
            // Compared as std::string so that a failure prints the rows that differ.
            EXPECT_EQ(onServer.out.toStdString(), embedded.out.toStdString());
        }
}

} // namespace
