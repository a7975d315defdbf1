/*
 * Runs one set of expectations against a host database on either of two backends, SQLite files in
 * a folder or a PostgreSQL server, with onServer() telling which one is in use. Tests built on the
 * fixture work through its open connection and reach the stored programs by way of program() and
 * call(), which hide how the backends spell them. Where sessions must be told apart, a test opens
 * a second connection under a name of its own and closes it again, after the queries on it are
 * gone. The remaining tests cover failing addresses, connection limits, generated demo data and
 * the process-wide SQLite settings, and need no fixture.
 */
#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <algorithm>
#include <dlfcn.h>
#include <map>
#include <vector>
#include <string>

#include "HostDbFixture.h"
#include "datalayer/Exceptions.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/PgHostDatabase.h"
#include "hostdb/PgSession.h"
#include "hostdb/ServerAddress.h"
#include "hostdb/ServerLimits.h"
#include "hostdb/SqliteProcess.h"

#include <sqlite3.h>

namespace {

using hostdb::HostDatabase;
using testdb::onServer;

// A stored program as each backend names it: on SQLite the packaged name
// itself, on PostgreSQL a function of the schema named package_program.
QString program(const char* packagedName)
{
    const QString name = QString::fromLatin1(packagedName);
    // The quotes make SQLite take the dotted name as one function name; without them the dots
    // would be read as separators.
    if (!onServer())
        return QLatin1Char('"') + name + QLatin1Char('"');
    // Only the first part becomes the schema, and the rest is joined by underscores:
    // ZARIZ.PKG_ZARIZ.GET_EMPRESA gives zariz.pkg_zariz_get_empresa, while the two-part
    // ZARIZ.SESSION_ID gives zariz.session_id.
    QStringList parts = name.toLower().split(QLatin1Char('.'));
    const QString schema = parts.takeFirst();
    return schema + QLatin1Char('.') + parts.join(QLatin1Char('_'));
}

class StoredProgramsTest : public HostDbFixture {
protected:
    // Runs the program in a one-value select on the fixture's connection. The arguments are pasted
    // in as SQL text, so a caller writes the quotes of a string itself, and leaving them out gives
    // an empty argument list. Text with quotes of its own is better bound, as the error message
    // test does.
    QVariant call(const char* packagedName, const QString& arguments = {})
    {
        return scalar(QStringLiteral("select %1(%2)").arg(program(packagedName), arguments));
    }
};

TEST_F(StoredProgramsTest, CompanyAndLanguageSettingsBelongToOneConnection)
{
    // This has to come before the first SET_EMPRESA, as it checks what a fresh connection answers.
    EXPECT_TRUE(call("ZARIZ.PKG_ZARIZ.GET_EMPRESA").isNull()) << "null until set";
    call("ZARIZ.PKG_ZARIZ.SET_EMPRESA", QStringLiteral("12"));
    EXPECT_EQ(call("ZARIZ.PKG_ZARIZ.GET_EMPRESA").toInt(), 12);

    // The second connection goes to the same database under another Qt name, so a difference in
    // the answers comes from the session and not from the data.
    const QString other = connectionName + QStringLiteral("-2");
    HostDatabase::open(location(), other);
    {
        // The inner block ends the query's life before the connection is closed; Qt wants no query
        // left on a connection that is being removed.
        QSqlQuery q(QSqlDatabase::database(other, false));
        ASSERT_TRUE(q.exec(QStringLiteral("select %1(), %2()").arg(program("ZARIZ.PKG_ZARIZ.GET_EMPRESA"),
                                                                   program("ZARIZ.SESSION_ID"))) && q.next());
        EXPECT_TRUE(q.value(0).isNull()) << "another connection has its own company";
        EXPECT_NE(q.value(1).toString(), HostDatabase::sessionId(connectionName));
    }
    HostDatabase::close(other);

    // The same date is formatted twice, around the call that sets the session's formats: first
    // with a month name and a two-digit year, then as day/month/year. Swapping the steps would
    // lose the check of the initial format.
    EXPECT_EQ(call("ZARIZ.NLS_DATE_TEXT", QStringLiteral("'2026-12-15'")).toString(), QStringLiteral("15-DEC-26"));
    call("ZARIZ.SET_NLS_PARAMETERS");
    EXPECT_EQ(call("ZARIZ.NLS_DATE_TEXT", QStringLiteral("'2026-12-15'")).toString(), QStringLiteral("15/12/2026"));
}

TEST_F(StoredProgramsTest, ServerClockFollowsTheConnectionsOffset)
{
    // Gives the seconds by which the server's clock is ahead of the local one, negative when it is
    // behind.
    auto serverSkew = [&] {
        const QVariant value = scalar(onServer() ? QStringLiteral("select zariz.sysdate()") : QStringLiteral("select SYSDATE()"));
        // The time may arrive as a date-time value or as plain text, depending on the backend, so
        // both forms are accepted.
        QDateTime server = value.typeId() == QMetaType::QDateTime
                               ? value.toDateTime()
                               : QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Rebuilding from date and time alone drops any time zone the driver attached; otherwise
        // secsTo would convert between zones and hide or add whole hours.
        server = QDateTime(server.date(), server.time()); // the wall clock the server reads
        return QDateTime::currentDateTime().secsTo(server);
    };
    // Two seconds are allowed because the two clocks are read one after the other and the text
    // form holds whole seconds.
    EXPECT_LE(std::abs(serverSkew()), 2);
    HostDatabase::setClockOffset(connectionName, 3 * 3600 + 60);
    EXPECT_NEAR(serverSkew(), 3 * 3600 + 60, 2);
    // The new offset replaces the earlier one. If offsets added up, 10860 and -10800 would leave a
    // skew of 60 seconds instead of -10800.
    HostDatabase::setClockOffset(connectionName, -3 * 3600);
    EXPECT_NEAR(serverSkew(), -3 * 3600, 2);
    if (!onServer()) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from DUAL")).toInt(), 1);
    }
}

TEST_F(StoredProgramsTest, ErrorMessagesMapToUserTexts)
{
    struct Case {
        const char* technical;
        const char* expected;
    };
    // Each database words a violated unique key in its own way, yet both texts must lead to the
    // same user message.
    const char* duplicate = onServer() ? "duplicate key value violates unique constraint \"entidade_pkey\""
                                       : "UNIQUE constraint failed: ENTIDADE.ID_ENTIDADE";
    // The last case matches no known error, and such a text must come back unchanged so that the
    // user still sees something.
    const Case cases[] = {
        {duplicate, "Já existe um registro com estes dados."},
        {"ORA-20001: ctb_online falhou", "Foram encontradas inconsistências na contabilização on-line."},
        {"algo que ninguém previu", "algo que ninguém previu"},
    };
    for (const Case& c : cases) {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        // The text is bound and not pasted, since the PostgreSQL message contains quotes; it is
        // read as UTF-8 because of the accented letters.
        q.prepare(QStringLiteral("select %1(?) mensagem").arg(program("zariz.pkg_erro.mensagem_erro")));
        q.addBindValue(QString::fromUtf8(c.technical));
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.expected)) << c.technical;
    }
    // A null message stays null and does not turn into a text.
    EXPECT_TRUE(call("zariz.pkg_erro.mensagem_erro", QStringLiteral("NULL")).isNull());
}

TEST_F(StoredProgramsTest, AccountingCheckRecordsAndResetsFindings)
{
    // Two pending findings go in directly; the recording call must then produce two rows in the
    // other table, and the reset must leave the pending table empty.
    exec(QStringLiteral("insert into ZARIZ_FIS.INCONSISTENCIA_PENDENTE values "
                        "(1, 1, '2026-12-14', 'K1', 'NFE', '10', 'sem conta'), (2, 2, '2026-12-13', 'K2', 'CTE', '11', 'x')"));
    call("ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt(), 2);
    call("ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZARIZ_FIS.INCONSISTENCIA_PENDENTE")).toInt(), 0);
}

TEST_F(StoredProgramsTest, LotFunctionsAnswerFromTheLivestockTables)
{
    // The rows are chosen so that the cases below can be traced by hand. Order 10 refers to entity
    // 2 and so answers PROPRIETARIO, while order 11 has NULL in that place and must answer null.
    exec(QStringLiteral("insert into ZARIZ_VEN.ENTIDADE values (1, 'ACESSOR'), (2, 'PROPRIETARIO'), (3, 'DONO DO LOTE')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.PROPRIEDADE_RURAL values (1, 'FAZENDA X', 'Dourados', 'MS')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.CURRAL values (1, 'C07'), (2, 'C03')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.ORDEM_COMPRA_GADO values (10, 1, 1, 2, 1), (11, 1, 1, NULL, 1)"));
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE values (100, 10, '2026-12-15', 1, 5, 0, NULL), "
                        "(101, 10, '2026-12-15', 2, 6, 0, NULL)"));
    // Only lot 101 gets an owner row. Lot 100 must therefore answer null for its owner, although
    // its order 10 does have one: the lot function does not fall back on the order.
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO values (101, 3)"));
    // Lot 100 is spread over pens 1, 2 and 1 again, that is C07, C03 and C07. The expected "C03,
    // C07" shows that repeated pens are listed once and sorted by name.
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_CURRAL values (1, 100, 1, 1, 5, 0, 0, 0), "
                        "(2, 100, 1, 2, 5, 0, 0, 0), (3, 100, 1, 1, 1, 0, 0, 0)"));
    // The first permit names order 10 but no lot, so it counts for both lots of that order; the
    // other two belong to one lot each. Lot 101 thus gives "A-111, 222", where 222 has a NULL
    // series and is written without a dash.
    exec(QStringLiteral("insert into ZARIZ_PEC.GTA values (1, 10, NULL, 'A', '111'), (2, 10, 101, NULL, '222'), "
                        "(3, 10, 100, '', '333')"));
    struct Case {
        const char* program;
        const char* arguments;
        QVariant expected;
    };
    const Case cases[] = {
        {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", "100", QVariant()},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", "101", QStringLiteral("DONO DO LOTE")},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", "10", QStringLiteral("PROPRIETARIO")},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", "11", QVariant()},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_MUNICIPIO", "100", QStringLiteral("Dourados")},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_UF", "100", QStringLiteral("MS")},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS", "100", QStringLiteral("C03, C07")},
        {"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS", "101", QVariant()},
        {"ZARIZ_PEC.PKG_registro_abate.GTA_LOTE_ABATE", "10, 100", QStringLiteral("A-111, 333")},
        {"ZARIZ_PEC.PKG_registro_abate.GTA_LOTE_ABATE", "10, 101", QStringLiteral("A-111, 222")},
    };
    for (const Case& c : cases) {
        const QVariant v = call(c.program, QString::fromLatin1(c.arguments));
        // Null is compared on its own, because a null value converts to an empty string and the
        // text comparison could not tell the two apart.
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.program << c.arguments;
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.program << c.arguments;
        }
    }
}

TEST_F(StoredProgramsTest, RoleNeedsItsPassword)
{
    if (onServer())
        GTEST_SKIP() << "the server grants its roles to logins (RoleIsTakenOnlyByGrantedLogins)";
    // The role has to be given its password before SET_ROLE can accept it.
    HostDatabase::setRolePassword(connectionName, QStringLiteral("ZARIZ_USER"), QStringLiteral("SEGREDO123"));
    exec(QStringLiteral("select \"ZARIZ.SET_ROLE\"('ZARIZ_USER', 'SEGREDO123')"));
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    // A wrong password must make the statement itself fail, with the Oracle error number in its
    // text, and not merely return a value.
    EXPECT_FALSE(q.exec(QStringLiteral("select \"ZARIZ.SET_ROLE\"('ZARIZ_USER', 'errada')")));
    EXPECT_TRUE(q.lastError().databaseText().contains(QStringLiteral("ORA-01979")));
    // The stored column must not contain the password in readable form.
    EXPECT_FALSE(scalar(QStringLiteral("select HASH_SENHA from ZARIZ.PAPEL")).toString().contains(QStringLiteral("SEGREDO")));
}

TEST_F(StoredProgramsTest, ParameterRowsBelongToTheSessionThatWroteThem)
{
    if (!onServer())
        GTEST_SKIP() << "the embedded database has one workstation per file; its statements name their session";
    const QString workstationB = connectionName + QStringLiteral("-b");
    HostDatabase::open(location(), workstationB);
    QSqlQuery b(QSqlDatabase::database(workstationB, false));
    // Takes the query to run on, so that the count is made as that connection's session, whereas
    // scalar() reads as the fixture's. A failing statement is reported and then counts as 0.
    auto countOn = [](QSqlQuery& q, const char* sql) {
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql)) && q.next()) << q.lastError().text().toStdString();
        return q.value(0).toInt();
    };

    // Neither insert names a session; the server fills it in. Both rows carry the same name and
    // must live side by side.
    exec(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"));
    ASSERT_TRUE(b.exec(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)")));
    // B neither reads nor deletes A's row, whatever it writes.
    EXPECT_EQ(countOn(b, "select count(*) from zariz.zariz_session"), 1);
    // The delete has no condition, yet it may reach just B's own row. The update after it then
    // finds nothing, although A's row is still in the table.
    ASSERT_TRUE(b.exec(QStringLiteral("delete from zariz.zariz_session")));
    EXPECT_EQ(b.numRowsAffected(), 1);
    ASSERT_TRUE(b.exec(QStringLiteral("update zariz.zariz_session set c_value = 'x'")));
    EXPECT_EQ(b.numRowsAffected(), 0);
    // Nor writes a row in A's name.
    const QString sessionA = HostDatabase::sessionId(connectionName);
    // Here the session is given explicitly as A's. The server must refuse the row with an error,
    // not store it under B's name.
    EXPECT_FALSE(b.exec(QStringLiteral("insert into zariz.zariz_session (session_id, name) values ('%1', '*BDE*X')").arg(sessionA)));
    EXPECT_TRUE(b.lastError().databaseText().contains(QStringLiteral("row-level security"))) << b.lastError().text().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select c_value from zariz.zariz_session")).toString(), QStringLiteral("3"));

    // A's rows go once A's session has ended and anyone writes rows.
    b = QSqlQuery();
    // Ends A's server session for real, which makes its row a leftover. The handle is cleared
    // afterwards so that nothing uses it once it is closed.
    HostDatabase::closeHandle(handle);
    handle = nullptr;
    // The connection name is the same as before, but this is a new server session, and the insert
    // that follows is the write that sets off the clean-up.
    HostDatabase::open(location(), connectionName);
    exec(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    HostDatabase::close(workstationB);
    // An ordinary session sees just its own rows, so the check is made as the owner. A single "1"
    // means that the old "3" is gone and the new row stays.
    hostdb::PgSession owner(database_.ownerLocation());
    EXPECT_EQ(owner.value("select string_agg(c_value, ',') from zariz.zariz_session"), QStringLiteral("1"));
    // The test reopened this connection itself, so it also closes it.
    HostDatabase::close(connectionName);
}

// The clean-up of ended sessions runs inside the writer's transaction, whose
// reading of the server's session list may be older than a session that
// connected and wrote rows meanwhile: those rows stay.
TEST_F(StoredProgramsTest, CleanUpInAnOlderTransactionKeepsANewerSessionsRows)
{
    if (!onServer())
        GTEST_SKIP() << "the embedded database has one workstation per file";
    QSqlDatabase a = QSqlDatabase::database(connectionName, false);
    // The order of steps is the point of this test: A's transaction is open before B connects, B
    // writes, and then A writes and runs the clean-up.
    ASSERT_TRUE(a.transaction());
    const QString sessionA = HostDatabase::sessionId(connectionName);

    const QString workstationB = connectionName + QStringLiteral("-b");
    HostDatabase::open(location(), workstationB);
    const QString sessionB = HostDatabase::sessionId(workstationB);
    {
        QSqlQuery b(QSqlDatabase::database(workstationB, false));
        // B has no transaction open, so its rows are committed at once and A's clean-up can come
        // across them. The n_value numbers fix the order in which they are joined below.
        ASSERT_TRUE(b.exec(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value)"
                                          " values ('*BDE*USER NAME', 'estacao-b', 1), ('*BDE*LANGUAGE', '2', 2)")))
            << b.lastError().text().toStdString();
    }

    exec(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"));
    // The owner reads over another connection and would not see A's row before this commit.
    ASSERT_TRUE(a.commit());
    EXPECT_EQ(ownerValue(QStringLiteral("select string_agg(c_value, ',' order by n_value) from zariz.zariz_session"
                                        " where session_id = '%1'").arg(sessionB)).toStdString(),
              "estacao-b,2");
    EXPECT_EQ(ownerValue(QStringLiteral("select count(*) from zariz.zariz_session where session_id = '%1'").arg(sessionA))
                  .toStdString(),
              "1");
    HostDatabase::close(workstationB);
}

TEST_F(StoredProgramsTest, RoleIsTakenOnlyByGrantedLogins)
{
    if (!onServer())
        GTEST_SKIP() << "the embedded database checks a role password instead";
    const QString name = connectionName + QStringLiteral("-norole");
    // With false the session starts without taking the role, which the refused select below
    // confirms.
    hostdb::PgHostDatabase::open(location(), name, false);
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        EXPECT_FALSE(q.exec(QStringLiteral("select count(*) from zariz_fis.empresa")))
            << "the login inherits nothing from the role";
        EXPECT_TRUE(q.lastError().databaseText().contains(QStringLiteral("permission denied")));
        // The last argument of set_config makes the role last for the session; with true it would
        // end with this statement's transaction and the next select would fail again.
        ASSERT_TRUE(q.exec(QStringLiteral("select set_config('role', 'zariz_user', false)")));
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from zariz_fis.empresa")));
    }
    HostDatabase::close(name);

    // Same server and database, but a login to which the role was not granted, so a failure comes
    // from the login alone.
    const QString outsider = testdb::TestHostDatabase::serverAddress(database_.databaseName(), QStringLiteral("zariz_outsider"));
    try {
        HostDatabase::open(outsider, name);
        // FAIL() leaves the test at once, so a connection that opened against expectation is
        // closed before it.
        HostDatabase::close(name);
        FAIL() << "a login without the role cannot take it";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("permission denied to set role"))) << e.message().toStdString();
    }
    // A refused open must not leave its name registered with Qt.
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

// The PostgreSQL client library (and the libraries it brings) is loaded only
// when a server is used: a run on an embedded database starts without it.
TEST_F(StoredProgramsTest, TheServerClientLibraryIsLoadedOnlyForAServer)
{
    // The database is used first, so that a library loaded on demand has had its chance to load.
    call("ZARIZ.SESSION_ID");
    // RTLD_NOLOAD merely asks whether the library is already in the process; without it the check
    // would load the library and spoil its own answer. A handle that does come back counts as one
    // more reference and is given up with dlclose.
    void* loaded = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(loaded != nullptr, onServer());
    if (loaded)
        dlclose(loaded);
}

TEST(HostDatabaseTest, MissingFolderOrFileIsAnError)
{
    TempDir dir;
    // Two different failures: a folder that does not exist, and an existing folder without the
    // database files in it.
    EXPECT_THROW(HostDatabase::open(dir.file(QStringLiteral("nope")), QStringLiteral("m1")), EDatabaseError);
    EXPECT_THROW(HostDatabase::open(dir.path(), QStringLiteral("m2")), EDatabaseError);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("m2")));
}

TEST(HostDatabaseTest, ServerFailuresAreClearErrors)
{
    if (!onServer())
        GTEST_SKIP() << "server addresses only";
    // Three databases that fail at different depths: no schemas at all, schemas the role may use
    // but without tables, and schemas closed to the role. All three must end in the same message.
    testdb::TestHostDatabase empty; // a database without the schemas
    // The schemas without the tables: ones the role may use, and ones it
    // may not (their tables cannot be looked up as the role).
    testdb::TestHostDatabase bare;
    testdb::TestHostDatabase foreign;
    const QByteArray schemas = "CREATE SCHEMA zariz; CREATE SCHEMA zariz_fis; CREATE SCHEMA zariz_pec; CREATE SCHEMA zariz_ven;";
    // This grant is the one difference between the two databases with schemas.
    hostdb::PgSession(bare.ownerLocation())
        .exec(schemas + "GRANT USAGE ON SCHEMA zariz, zariz_fis, zariz_pec, zariz_ven TO zariz_user");
    hostdb::PgSession(foreign.ownerLocation()).exec(schemas);
    // A directory given as host is where the client looks for the server's Unix socket. Nothing
    // listens in this one, so the connection fails quickly and without a network.
    TempDir nowhere;
    struct Case {
        QString location;
        const char* message;
    };
    // The last three cases fail before a session exists: no server to reach, a password written in
    // the address, and a password file that is not there.
    const Case cases[] = {
        {empty.location(), "holds no host database"},
        {bare.location(), "holds no host database"},
        {foreign.location(), "holds no host database"},
        {QStringLiteral("postgresql://zariz_app@/x?host=%1&connect_timeout=2").arg(nowhere.path()), "Cannot connect to"},
        {QStringLiteral("postgresql://zariz_app:segredo@/x?host=%1").arg(nowhere.path()), "must not hold a password"},
        {testdb::TestHostDatabase::serverAddress(empty.databaseName(), QStringLiteral("zariz_app"))
             + QStringLiteral("&passfile=") + nowhere.file(QStringLiteral("none")), "password"},
    };
    for (const Case& c : cases) {
        try {
            // All cases share one connection name, so a connection left behind by one would
            // disturb the next; the check at the end of the loop guards against that.
            HostDatabase::open(c.location, QStringLiteral("bad"));
            HostDatabase::close(QStringLiteral("bad"));
            // Unlike FAIL(), this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "opened " << c.location.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
            // An error text may end up on screen or in a log, so the password from the address
            // must not be repeated in it.
            EXPECT_FALSE(e.message().contains(QStringLiteral("segredo")));
        }
        EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("bad")));
    }
}

// Every server connection has limits: the connect timeout has a floor (0
// would wait forever), keep-alives and the lock and statement limits are on
// unless the address sets its own, and the string rules come last, so that
// nothing in the address turns them off.
TEST(ServerLimitsTest, AddressesGetTheLimitsTheyLack)
{
    // Values unlike the defaults, so that lock_timeout=5s and statement_timeout=70s in the
    // expected options can have come from nowhere but here.
    hostdb::ServerLimits limits;
    limits.lockSeconds = 5;
    limits.statementSeconds = 70;
    using Settings = std::vector<std::pair<QString, QString>>;
    // Returns the first setting with that key, or a marker text when there is none, so that a
    // missing setting shows up as a readable mismatch.
    const auto value = [](const Settings& settings, const char* key) {
        for (const auto& [k, v] : settings)
            if (k == QLatin1String(key))
                return v;
        return QStringLiteral("<none>");
    };
    // A null options field means that the case does not check them. For the connect timeout, 0
    // becomes the default 10, 1 is raised to 2, and 45 is kept.
    const struct {
        Settings address;
        const char* connectTimeout;
        const char* keepalivesIdle;
        const char* options;
    } cases[] = {
        {{}, "10", "30", "-c lock_timeout=5s -c statement_timeout=70s -c work_mem=16MB -c jit=off -c standard_conforming_strings=on"},
        {{{"connect_timeout", "0"}}, "10", "30", nullptr},
        {{{"connect_timeout", "1"}}, "2", "30", nullptr},
        {{{"connect_timeout", "45"}, {"keepalives_idle", "5"}}, "45", "5", nullptr},
        {{{"options", "-c standard_conforming_strings=off -c lock_timeout=2s"}}, "10", "30",
         "-c lock_timeout=5s -c statement_timeout=70s -c work_mem=16MB -c jit=off"
         " -c standard_conforming_strings=off -c lock_timeout=2s -c standard_conforming_strings=on"},
    };
    for (const auto& c : cases) {
        // PostgreSQL applies repeated -c settings in order and the last one wins. In the last case
        // the address's lock_timeout=2s therefore beats the 5s before it, while its
        // standard_conforming_strings=off is beaten by the "on" placed after it.
        const Settings settings = hostdb::withConnectionLimits(c.address, limits);
        EXPECT_EQ(value(settings, "connect_timeout").toStdString(), c.connectTimeout);
        EXPECT_EQ(value(settings, "keepalives").toStdString(), "1");
        EXPECT_EQ(value(settings, "keepalives_idle").toStdString(), c.keepalivesIdle);
        if (c.options) {
            EXPECT_EQ(value(settings, "options").toStdString(), c.options);
        }
    }

    // The environment is read again at each call, so the changes made here take effect at once.
    // Setting one limit leaves the other at its default.
    qputenv("ANTEMORTEM_PG_STATEMENT_TIMEOUT", "90");
    EXPECT_EQ(hostdb::ServerLimits::fromEnvironment().statementSeconds, 90);
    EXPECT_EQ(hostdb::ServerLimits::fromEnvironment().lockSeconds, hostdb::ServerLimits::kDefaultLockSeconds);
    // Zero would switch the limit off in PostgreSQL, and the others are not plain positive
    // numbers; each must raise an error and not quietly fall back on the default.
    for (const char* bad : {"0", "-3", "30s", "forever"}) {
        qputenv("ANTEMORTEM_PG_STATEMENT_TIMEOUT", bad);
        EXPECT_THROW(hostdb::ServerLimits::fromEnvironment(), EDatabaseError) << bad;
    }
    // Removed again so that tests running later in the same process see the default.
    qunsetenv("ANTEMORTEM_PG_STATEMENT_TIMEOUT");
}

// A session's limits and string rules hold on the server, whatever the
// database sets for its sessions.
TEST_F(StoredProgramsTest, ServerSessionsHaveTheirLimitsAndStandardStrings)
{
    if (!onServer())
        GTEST_SKIP() << "server connections only";
    // A database setting reaches just the sessions that start after it, so the connection under
    // test is opened afterwards. What it sends at its start must outweigh this setting.
    ownerExec(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off").arg(database_.databaseName()));
    const QString name = connectionName + QStringLiteral("-limits");
    HostDatabase::open(location(), name);
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        ASSERT_TRUE(q.exec(QStringLiteral("select current_setting('standard_conforming_strings'),"
                                          " current_setting('lock_timeout'), current_setting('statement_timeout'),"
                                          " current_setting('work_mem'), current_setting('jit')"))
                    && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("on"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("30s"));
        // The server shows a time in the largest unit that fits, so a limit of 600 seconds reads
        // as 10min.
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("10min"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("16MB"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("off"));
        // A value bound with a backslash arrives as it is.
        q.prepare(QStringLiteral("select ?::text"));
        // With the string rules off, a backslash in a quoted text could be taken as an escape and
        // change the value; the quote checks the escaping as well.
        q.addBindValue(QStringLiteral("a\\b'c"));
        ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("a\\b'c"));
    }
    HostDatabase::close(name);
    // Sessions opened by PgSession directly, without Qt, must follow the same string rules.
    hostdb::PgSession session(location());
    EXPECT_EQ(session.value("select current_setting('standard_conforming_strings')"), QStringLiteral("on"));
}

// Every table's rows, in key order, hashed: the content of a host database.
// The parameter rows and the stored role passwords are the backends' own.
std::map<std::string, std::string> contentDigest(const QString& location)
{
    // The location is part of the connection name, so digests of different databases do not share
    // a connection.
    const QString name = QStringLiteral("digest-") + location;
    HostDatabase::open(location, name);
    std::map<std::string, std::string> digest;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        for (const QString& schema : hostdb::schemaNames()) {
            QSqlQuery tables(db);
            // The backends keep their table lists in different places and in different case; both
            // are brought to upper case so that the keys of the two maps match.
            if (hostdb::isServerAddress(location))
                tables.exec(QStringLiteral("select upper(table_name) from information_schema.tables where table_schema = '%1'"
                                           " order by 1").arg(schema.toLower()));
            else
                tables.exec(QStringLiteral("select upper(name) from %1.sqlite_master where type = 'table' order by 1").arg(schema));
            while (tables.next()) {
                const QString table = tables.value(0).toString();
                if (table == QLatin1String("ZARIZ_SESSION") || table == QLatin1String("PAPEL")
                    || table == QLatin1String("MENSAGEM_ERRO"))
                    continue;
                QCryptographicHash hash(QCryptographicHash::Sha256);
                QSqlQuery rows(db);
                EXPECT_TRUE(rows.exec(QStringLiteral("select * from %1.%2").arg(schema, table)))
                    << rows.lastError().text().toStdString();
                // Rows sorted as text, so that both backends list them alike; Null apart.
                std::vector<QByteArray> lines;
                while (rows.next()) {
                    QByteArray line;
                    // A bar closes each value, so that 1 and 23 do not read like 12 and 3. A row
                    // of 1, null and x becomes "1|<null>|x|".
                    for (int c = 0; c < rows.record().count(); ++c)
                        line += (rows.value(c).isNull() ? QByteArray("<null>") : rows.value(c).toString().toUtf8()) + '|';
                    lines.push_back(line);
                }
                // The select has no order of its own, and without this sort the same rows in
                // another order would give another hash.
                std::sort(lines.begin(), lines.end());
                for (const QByteArray& line : lines)
                    hash.addData(line + '\n');
                // Twelve hex digits are enough to tell contents apart and keep a failure message
                // short. A table without rows gets an entry too, so a table that one backend lacks
                // makes the maps differ.
                digest[(schema + QLatin1Char('.') + table).toStdString()] = hash.result().toHex().left(12).toStdString();
            }
        }
    }
    HostDatabase::close(name);
    return digest;
}

TEST(DemoDataTest, SameSeedGivesTheSameContentAndEveryReportBranchIsPresent)
{
    // The same options give the same rows, on either backend.
    testdb::TestHostDatabase a;
    TempDir b, c;
    hostdb::DemoOptions options;
    options.days = 2;
    options.lotsPerDay = 200;
    options.seed = 42;
    options.inconsistencies = 3;
    options.rolePassword = QStringLiteral("DEMO");
    a.generate(options);
    hostdb::DemoData::generate(b.path(), options);
    // Nothing but the seed changes between the second and third database, so a difference in
    // content comes from it. One differing table is enough.
    options.seed = 43;
    hostdb::DemoData::generate(c.path(), options);
    EXPECT_EQ(contentDigest(a.location()), contentDigest(b.path()));
    EXPECT_NE(contentDigest(a.location()), contentDigest(c.path()));

    HostDatabase::open(b.path(), QStringLiteral("branches"));
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("branches"), false));
    // Reuses the single query on this connection; each call discards the previous result.
    auto count = [&](const char* sql) {
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql)) && q.next()) << sql;
        return q.value(0).toInt();
    };
    // Per lot, males and females allocated: both kinds of lot and the empty one.
    const char* perLot =
        "select sum(case when M > 0 and F = 0 then 1 else 0 end), sum(case when F > 0 and M = 0 then 1 else 0 end),"
        " sum(case when M > 0 and F > 0 then 1 else 0 end), sum(case when M + F = 0 then 1 else 0 end) from ("
        " select L.ID_LOTE_ABATE, sum(case when E.SEXO = 'M' then C.QUANTIDADE else 0 end) M,"
        " sum(case when E.SEXO = 'F' then C.QUANTIDADE else 0 end) F"
        " from ZARIZ_PEC.LOTE_ABATE L join ZARIZ_PEC.LOTE_ABATE_CURRAL C on C.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
        " join ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I on I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"
        " join ZARIZ_PEC.ESPECIE_GADO E on E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO group by L.ID_LOTE_ABATE)";
    // Each lot falls into one of four columns: males only, females only, both, or nothing
    // allocated. A lot with 5 males and no females adds 1 to the first column.
    ASSERT_TRUE(q.exec(QString::fromLatin1(perLot)) && q.next());
    for (int column = 0; column < 4; ++column)
        EXPECT_GT(q.value(column).toInt(), 0) << "lot pattern " << column;
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.LOTE_ABATE where ID_DESTINO_ABATE is null"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ORDEM_COMPRA_GADO where ID_ENTIDADE_PROPRIETARIO is null"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ORDEM_COMPRA_GADO where ID_ENTIDADE_PROPRIETARIO is not null"), 0);
    // Looks for an order whose receipts have more than one travel time.
    EXPECT_GT(count("select count(*) from (select ID_ORDEM_COMPRA_GADO from ZARIZ_PEC.RECEBIMENTO_GADO"
                    " group by 1 having count(distinct TEMPO_VIAGEM) > 1)"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ACERTO_DEVOLUCAO"), 0);
    EXPECT_GT(count("select count(*) from (select DESCRICAO from ZARIZ_PEC.DESTINO_ABATE group by 1"
                    " having count(distinct PRIORIDADE) > 1)"), 0);
    // The accented letter checks that names keep their encoding on the way in and out; count()
    // reads its SQL as UTF-8 for this reason.
    EXPECT_GT(count("select count(*) from ZARIZ_FIS.EMPRESA where RAZAO_SOCIAL like '%ã%'"), 0);
    // An exact number here, as it was asked for in the options.
    EXPECT_EQ(count("select count(*) from ZARIZ_FIS.INCONSISTENCIA_PENDENTE"), 3);
    EXPECT_GT(count("select count(*) from ZARIZ.ZARIZ_SESSION where C_VALUE is null"), 0);
    // Lets go of the connection before it is closed.
    q = QSqlQuery();
    HostDatabase::close(QStringLiteral("branches"));
}

} // namespace

// Each test runs in a process of its own, where SQLite is not yet in use:
// the settings take, and a connection opened afterwards has no lock of its
// own. Once SQLite is in use they can no longer change.
TEST(SqliteProcessTest, ConnectionsOpenedAfterwardsTakeNoLockAndLaterCallsChangeNothing)
{
    // Must run before any other SQLite call, because the library accepts such settings just until
    // it is initialised. The result tells whether they took.
    const bool configured = hostdb::configureSqliteForThisProcess();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // If SQLite was already in use in this process, the settings did not take and the connection
    // may well have a lock, so the check is left out.
    if (configured) {
        EXPECT_EQ(sqlite3_db_mutex(db), nullptr);
    }
    sqlite3_close(db);
    // Closing the connection does not shut the library down, so a later call must still report
    // that nothing was changed.
    EXPECT_FALSE(hostdb::configureSqliteForThisProcess());
}
