/*
 * Checks the data layer end to end: connections, queries, field types, date conversion and the
 * rewriting of parameter markers. In most tests a TDatabase takes over the connection handle that
 * the fixture opened, and a TQuery finds that component by its alias when it opens. The fixture
 * runs on a server or on SQLite, and onServer() picks the expectation where the two differ. A
 * TQuery here is set up in a fixed order: alias and statement first, then declared field types or
 * parameter values, then Open or ExecSQL. The tests at the end call the date and marker functions
 * directly and need no database.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "MemoryDatabase.h"
#include "datalayer/Database.h"
#include "datalayer/DateTime.h"
#include "datalayer/Engine.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"

namespace {

// The component is built after the fixture's own set-up and destroyed before its tear-down,
// because tests lend it the fixture's handle. It starts closed: a test must call SetHandle or
// configure a driver before queries can run.
class DataLayerTest : public HostDbFixture {
protected:
    void SetUp() override
    {
        HostDbFixture::SetUp();
        database = std::make_unique<TDatabase>();
        // This is the alias that queries name in SetDatabaseName; nothing else ties a TQuery to
        // this component.
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        database->SetLoginPrompt(false);
    }
    void TearDown() override
    {
        // Must come before the base tear-down, so that the component lets go of the handle while
        // the fixture still holds the connection.
        database.reset();
        HostDbFixture::TearDown();
    }
    std::unique_ptr<TDatabase> database;
};

TEST_F(DataLayerTest, TakesOverHandleWithoutConnectEventAndDetachesWithoutClosingIt)
{
    int connectEvents = 0;
    database->SetAfterConnect([&](TDatabase&) { ++connectEvents; });
    // The handle belongs to a connection that is already open, so the component is connected at
    // once and nothing is dialled. The connect event is kept for connections the component makes
    // itself, as a later test shows.
    database->SetHandle(handle);
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(connectEvents, 0);

    TQuery q;
    q.SetDatabaseName(QStringLiteral("data_base")); // alias without regard to case
    q.SetSQL(QStringLiteral("select count(*) N from zariz_pec.especie_gado"));
    q.Open();
    // Field names ignore case too: the column is N and the lookup asks for n.
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 5);

    // A null handle is the way to detach. It closes the component and the data sets that hang on
    // it, but the handle was only lent, so the connection and the engine's record of the handle
    // both outlive it.
    database->SetHandle(nullptr);
    EXPECT_FALSE(database->Connected());
    EXPECT_FALSE(q.Active()) << "closing the database closes its data sets";
    EXPECT_TRUE(QSqlDatabase::database(connectionName, false).isOpen()) << "the host's connection stays open";
    EXPECT_TRUE(DbEngine::instance().isKnown(handle));
}

TEST_F(DataLayerTest, RefusesHandlesTheEngineDidNotGiveOutToItsSession)
{
    // A genuine handle to the same location, opened under a connection name of its own. That it
    // works is not enough for SetHandle, which must still refuse it.
    const QString otherName = connectionName + QStringLiteral("-other");
    hDBIDb foreign = hostdb::HostDatabase::openHandle(location(), otherName, QStringLiteral("Other"));
    EXPECT_THROW(database->SetHandle(foreign), EDatabaseError);
    EXPECT_FALSE(database->Connected());
    // The address of a local int stands for a pointer that was never given out. SetHandle has to
    // refuse it without reading through it, since there is no handle behind it.
    int notAHandle = 0;
    EXPECT_THROW(database->SetHandle(reinterpret_cast<hDBIDb>(&notAHandle)), EDatabaseError);
    EXPECT_FALSE(database->Connected());
    // The component never took this handle over, so the test that opened it must also close it.
    hostdb::HostDatabase::closeHandle(foreign);
}

// A connection that goes away under the module (the server ends the session,
// or the connection is closed): each later statement fails with a message that
// says so, never silently.
TEST_F(DataLayerTest, ALostConnectionIsAnErrorThatSaysSo)
{
    database->SetHandle(handle);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetSQL(QStringLiteral("select count(*) N from zariz_pec.especie_gado"));
    if (onServer()) {
        // The session to end is the one scalar() runs on. The second argument of
        // pg_terminate_backend is a wait in milliseconds, so the session has up to 5 seconds to be
        // gone before the query below meets the dead connection.
        const QString pid = scalar(QStringLiteral("select pg_backend_pid()")).toString();
        ownerExec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
        try {
            q.Open();
            FAIL() << "a query on a dropped connection must raise";
        } catch (const EDatabaseError& e) {
            // The first statement after the loss is the one that discovers it, hence a message of
            // its own. Statements after that find the connection already closed and get the other
            // message, checked below.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection to the database server was lost ("))) << e.message().toStdString();
        }
    } else {
        QSqlDatabase::database(connectionName, false).close();
    }
    // Both branches meet here: on the server this is the second attempt after the loss, on SQLite
    // the first after a plain close.
    try {
        q.Open();
        FAIL() << "a query on a closed connection must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection to the database is no longer open")))
            << e.message().toStdString();
    }
}

TEST_F(DataLayerTest, UnknownAliasAndMissingObjectsAreErrorsWithTheDatabaseText)
{
    database->SetHandle(handle);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Outra_Base"));
    q.SetSQL(QStringLiteral("select 1"));
    // The alias is resolved when the query opens, so SetDatabaseName accepts an unknown name and
    // the error comes from Open.
    EXPECT_THROW(q.Open(), EDatabaseError);
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetSQL(QStringLiteral("select * from ZARIZ.NAO_EXISTE"));
    try {
        q.Open();
        FAIL() << "a missing table must raise";
    } catch (const EDatabaseError& e) {
        // The server folds unquoted names to lower case, so ZARIZ.NAO_EXISTE comes back as
        // zariz.nao_existe in its message.
        const QString expected = onServer() ? QStringLiteral("relation \"zariz.nao_existe\" does not exist")
                                            : QStringLiteral("no such table");
        EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
    }
    // A text of two statements runs neither, with values or without.
    q.SetSQL(QStringLiteral("delete from ZARIZ.ZARIZ_SESSION; select 1"));
    EXPECT_THROW(q.Open(), EDatabaseError);
    q.SetSQL(QStringLiteral("delete from ZARIZ.ZARIZ_SESSION where NAME = :N; select 1"));
    // The value is set so that the refusal cannot be put down to a parameter left without one.
    q.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("x"));
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(DataLayerTest, BindsTypedParametersSharedByEveryMarkerOfOneName)
{
    database->SetHandle(handle);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetSQL(QStringList{QStringLiteral("select :F + :F AS DOUBLED, :I AS I, :S || ':NOT_A_MARKER' AS S,"),
                         onServer() ? QStringLiteral("       :D AS D, :N AS N, pg_typeof(:N)::text AS NT")
                                    : QStringLiteral("       :D AS D, :N AS N, typeof(:N) AS NT")});
    // Seven markers but five names: F and N appear twice and share one parameter each. The colon
    // inside the quoted ':NOT_A_MARKER' adds none.
    ASSERT_EQ(q.ParamCount(), 5);
    // Set once, under a lower-case name, and used by both :F markers: 1.25 + 1.25 gives the 2.5
    // expected below.
    q.ParamByName(QStringLiteral("f")).SetAsFloat(1.25);
    q.ParamByName(QStringLiteral("I")).SetAsInteger(7);
    // The apostrophe shows that the value travels as a bound parameter; pasted into the statement
    // it would end the quoted text early.
    q.ParamByName(QStringLiteral("S")).SetAsString(QStringLiteral("O'Brien"));
    q.ParamByName(QStringLiteral("D")).SetAsDate(QDate(2026, 12, 15));
    // The order matters: SetAsFloat gives the parameter its type, and Clear then removes only the
    // value. That is why the server reports double precision for a Null.
    q.ParamByName(QStringLiteral("N")).SetAsFloat(3);
    q.ParamByName(QStringLiteral("N")).Clear();
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DOUBLED")).AsFloat(), 2.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("I")).AsInteger(), 7);
    EXPECT_EQ(q.FieldByName(QStringLiteral("S")).AsString(), QStringLiteral("O'Brien:NOT_A_MARKER"));
    // SQLite gives an expression no type: the bound date comes back as its
    // text, which still reads as a date. The server types it as the date it
    // was bound as.
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).DataType(),
              onServer() ? TFieldType::DateTime : TFieldType::String);
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsDateTime().date(), QDate(2026, 12, 15));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("N")).IsNull());
    // A Null keeps the type it was bound as where the server types its values.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NT")).AsString(),
              onServer() ? QStringLiteral("double precision") : QStringLiteral("null"));
    // An unknown name raises for parameters and fields alike, so a misspelt name cannot pass as a
    // new parameter or an empty field.
    EXPECT_THROW(q.ParamByName(QStringLiteral("NOPE")), EDatabaseError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("NOPE")), EDatabaseError);
}

TEST_F(DataLayerTest, FieldTypesComeFromTheDeclaredColumnsNeverFromTheValues)
{
    // The server reports every column's type itself; this is about SQLite,
    // which only declares the types of table columns.
    if (onServer())
        GTEST_SKIP() << "SQLite's column declarations only";
    database->SetHandle(handle);
    // Texts that look like dates, in text columns: the company named like a
    // date and a session parameter holding one.
    exec(QStringLiteral("insert into zariz_fis.empresa values (1, '2026-12-15', 'Cuiabá', 'MT', 10)"));
    exec(QStringLiteral("insert into zariz.zariz_session values ('S', '*BDE*DATA SESSAO', '2026-12-15', 1)"));
    // Here the date goes into a column declared as one, the counterpart of the two text columns
    // above.
    exec(QStringLiteral("insert into zariz_fis.inconsistencia_contabilizacao values (1, '2026-12-14', '1', 'E', 'D', 'x')"));

    // The text is what AsString returns: a DateTime field shows day/month/year, while a String
    // field gives the stored text unchanged.
    struct Case {
        const char* sql;
        TFieldType type;
        const char* text;
    };
    // A plain column, even through a subquery, keeps its declaration, so DATA reads 14/12/2026.
    // max(DATA) is an expression without one and stays the text 2026-12-14. The count runs over
    // the single company inserted above: 1 + 0.5 gives 1.5.
    const Case cases[] = {
        {"select RAZAO_SOCIAL from zariz_fis.empresa", TFieldType::String, "2026-12-15"},
        {"select C_VALUE from zariz.zariz_session", TFieldType::String, "2026-12-15"},
        {"select N_VALUE from zariz.zariz_session", TFieldType::Float, "1"},
        {"select SIF from zariz_fis.empresa", TFieldType::Integer, "10"},
        {"select DATA from zariz_fis.inconsistencia_contabilizacao", TFieldType::DateTime, "14/12/2026"},
        {"select X.DATA from (select DATA from zariz_fis.inconsistencia_contabilizacao) X", TFieldType::DateTime,
         "14/12/2026"},
        {"select max(DATA) M from zariz_fis.inconsistencia_contabilizacao", TFieldType::String, "2026-12-14"},
        {"select count(*) + 0.5 N from zariz_fis.empresa", TFieldType::Float, "1.5"},
        {"select '2026-12-15' T", TFieldType::String, "2026-12-15"},
    };
    for (const Case& c : cases) {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SetSQL(QString::fromUtf8(c.sql));
        q.Open();
        EXPECT_EQ(q.Fields(0).DataType(), c.type) << c.sql;
        EXPECT_EQ(q.Fields(0).AsString(), QString::fromUtf8(c.text)) << c.sql;
    }

    // A declared column keeps its type with no rows at all.
    TQuery empty;
    empty.SetDatabaseName(QStringLiteral("Data_Base"));
    empty.SetSQL(QStringLiteral("select DATA from zariz_fis.inconsistencia_contabilizacao where 1 = 0"));
    // With no row there is no value to judge by, so the DateTime type can only come from the
    // column's declaration.
    empty.Open();
    EXPECT_EQ(empty.Fields(0).DataType(), TFieldType::DateTime);

    // An expression the statement declares a date is one; a new statement
    // forgets the declaration.
    TQuery declared;
    declared.SetDatabaseName(QStringLiteral("Data_Base"));
    declared.SetSQL(QStringLiteral("select date('2026-12-15', '-1 day') AS DIA"));
    // Must follow SetSQL, which drops earlier declarations, and precede Open. The name matches DIA
    // without regard to case.
    declared.DeclareFieldType(QStringLiteral("dia"), TFieldType::DateTime);
    declared.Open();
    EXPECT_EQ(declared.Fields(0).DataType(), TFieldType::DateTime);
    EXPECT_EQ(declared.Fields(0).AsString(), QStringLiteral("14/12/2026"));
    // The text is the same as before, yet the declaration is gone: setting a statement clears it
    // even when nothing in it changes. The field then reads as the plain text 2026-12-14.
    declared.SetSQL(QStringLiteral("select date('2026-12-15', '-1 day') AS DIA"));
    declared.Open();
    EXPECT_EQ(declared.Fields(0).AsString(), QStringLiteral("2026-12-14"));
}

TEST_F(DataLayerTest, WalksRowsAndExecutesStatements)
{
    database->SetHandle(handle);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetSQL(QStringLiteral("insert into zariz_ven.entidade values (:ID, :NOME)"));
    // The statement is set once and run three times; only the parameter values change between
    // runs.
    for (int id : {1, 2, 3}) {
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("E%1").arg(id));
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("select NOME from zariz_ven.entidade order by ID_ENTIDADE"));
    q.Open();
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString();
    EXPECT_EQ(names, (QStringList{"E1", "E2", "E3"}));
    // A query that can move both ways counts its whole result, unlike the one-way query in the
    // next test.
    EXPECT_EQ(q.RecordCount(), 3);

    q.SetSQL(QStringLiteral("select NOME from zariz_ven.entidade where 1 = 0"));
    q.Open();
    EXPECT_TRUE(q.Eof());
    // With no current row the field can still be asked for and answers Null instead of raising.
    EXPECT_TRUE(q.Fields(0).IsNull());
}

TEST_F(DataLayerTest, WalksOneWayReadingRowByRowAndRefusesToGoBack)
{
    database->SetHandle(handle);
    exec(QStringLiteral("insert into zariz_fis.inconsistencia_contabilizacao values (1, '2026-12-14', '1', 'E', 'D', 'x')"));
    exec(QStringLiteral("insert into zariz_fis.inconsistencia_contabilizacao values (1, '2026-12-15', '2', 'E', 'D', 'y')"));
    exec(QStringLiteral("insert into zariz_fis.inconsistencia_contabilizacao values (1, '2026-12-16', '3', 'E', 'D', 'z')"));

    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    // Set before Open, since it decides how the rows are read.
    q.SetUniDirectional(true);
    // N is Null in the first row and 2 in the others, so its type cannot be told from the first
    // row alone.
    q.SetSQL(QStringLiteral("select DATA, CHAVE, CASE WHEN CHAVE = '1' THEN NULL ELSE 2 END AS N "
                            "from zariz_fis.inconsistencia_contabilizacao order by DATA"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    QStringList seen;
    // First is allowed here because the query still stands on its first row. Once it has moved on,
    // the same call raises, as checked below.
    for (q.First(); !q.Eof(); q.Next()) {
        seen << q.Fields(0).AsString() + QLatin1Char('|') + q.Fields(1).AsString() + QLatin1Char('|')
                    + q.Fields(2).AsString();
        EXPECT_EQ(q.RecordCount(), seen.size()); // the rows read so far
    }
    // A Null field reads as empty text, which is why the first entry ends in a bare bar.
    EXPECT_EQ(seen, (QStringList{"14/12/2026|1|", "15/12/2026|2|2", "16/12/2026|3|2"}));
    EXPECT_EQ(q.Fields(0).DataType(), TFieldType::DateTime);
    EXPECT_EQ(q.Fields(2).DataType(), TFieldType::Integer); // from its first value that is not Null
    // The last row stays readable at the end; going back is refused.
    EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("3"));
    EXPECT_THROW(q.Prior(), EDatabaseError);
    EXPECT_THROW(q.First(), EDatabaseError);
    EXPECT_THROW(q.MoveTo(0), EDatabaseError);

    // On SQLite another statement runs on the connection while one is half
    // read (a server sends the rows as they come: the connection waits).
    q.Open();
    if (!onServer()) {
        TQuery other;
        other.SetDatabaseName(QStringLiteral("Data_Base"));
        other.SetSQL(QStringLiteral("select count(*) from zariz_fis.inconsistencia_contabilizacao"));
        other.Open();
        EXPECT_EQ(other.Fields(0).AsInteger(), 3);
    }
    // The second Open started again at the first row, and the other query did not move this one,
    // so a single Next lands on key 2.
    q.Next();
    EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("2"));

    q.SetSQL(QStringLiteral("select CHAVE from zariz_fis.inconsistencia_contabilizacao where 1 = 0"));
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.Fields(0).IsNull());
}

TEST_F(DataLayerTest, OneWayReadingGivesTheValuesAndErrorsOfAWholeRead)
{
    if (onServer())
        GTEST_SKIP() << "statements written for SQLite";
    database->SetHandle(handle);
    // Texts that repeat, turn empty, Null and back; numbers, bytes, and dates
    // that repeat, change and stop being dates.
    const QString rows = QStringLiteral(
        "select * from (values ('A', 1, 1.5, x'00ff', '2026-12-15'), ('A', 2, 2.5, x'00ff', '2026-12-15'), "
        "('', 3, null, null, '2026-12-16'), (null, null, 0.0, x'', 'not a date'), ('', 5, -1e300, x'01', '2026-12-16'), "
        "('Ação', 6, 7.0, null, null), ('Ação', 7, 7.0, x'01', '2026-12-16'), ('A', 8, 8.25, x'01', '2026-12-16'))");
    // Reads a whole result in either mode and copies the values out, since the query ends with the
    // call. SQLite names the columns of a VALUES list column1, column2 and so on, so the
    // declaration makes the fifth a date. Statements without such a column are read with the same
    // helper, and the unmatched declaration has no effect on them.
    const auto read = [&](const QString& sql, bool oneWay) {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SetUniDirectional(oneWay);
        q.SetSQL(sql);
        q.DeclareFieldType(QStringLiteral("column5"), TFieldType::DateTime);
        std::vector<std::vector<QVariant>> values;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            values.emplace_back();
            for (int c = 0; c < q.FieldCount(); ++c)
                values.back().push_back(q.Fields(c).Value());
        }
        return values;
    };
    const auto whole = read(rows, false);
    const auto oneWay = read(rows, true);
    // Asserted rather than expected, because the loops below index both results by the same row
    // numbers.
    ASSERT_EQ(whole.size(), 8u);
    ASSERT_EQ(oneWay.size(), whole.size());
    for (size_t r = 0; r < whole.size(); ++r)
        for (size_t c = 0; c < whole[r].size(); ++c) {
            const QVariant& a = whole[r][c];
            const QVariant& b = oneWay[r][c];
            // Type and nullness are compared on their own because QVariant equality is too
            // lenient: it converts between number types, and a Null text can equal an empty one.
            EXPECT_EQ(a.typeId(), b.typeId()) << r << ',' << c;
            EXPECT_EQ(a.isNull(), b.isNull()) << r << ',' << c;
            EXPECT_EQ(a, b) << r << ',' << c;
        }
    EXPECT_EQ(oneWay[3][0].isNull(), true);
    EXPECT_EQ(oneWay[2][0], QVariant(QString())); // empty, not Null
    EXPECT_FALSE(oneWay[2][0].isNull());
    // The row before holds Null in this column, so the date must be read afresh after the gap.
    EXPECT_EQ(oneWay[6][4].typeId(), QMetaType::QDateTime);
    // A text that is no date is kept as it is, although the column was declared a date.
    EXPECT_EQ(oneWay[3][4], QVariant(QStringLiteral("not a date")));

    // An error past the first rows: the same message either way.
    const QString failing = QStringLiteral(
        "with recursive N(I) as (select 1 union all select I + 1 from N where I < 50) "
        "select I, case when I = 40 then abs(-9223372036854775807 - 1) end as BOOM from N");
    // The CASE evaluates abs only at I = 40, so 39 good rows come first. Its argument is the
    // smallest 64-bit integer, which has no positive counterpart, hence the overflow. The helper
    // contains both Open and Next, so the error is caught wherever a mode meets it.
    QString messages[2];
    for (const bool oneWayRead : {false, true}) {
        try {
            read(failing, oneWayRead);
            ADD_FAILURE() << "no error, one way: " << oneWayRead;
        } catch (const EDatabaseError& error) {
            // The flag doubles as the index: 0 holds the message of the whole read, 1 that of the
            // one-way read.
            messages[oneWayRead] = error.message();
        }
    }
    EXPECT_TRUE(messages[0].contains(QStringLiteral("overflow"))) << messages[0].toStdString();
    EXPECT_EQ(messages[1], messages[0]);
    // The connection is free again after the error.
    EXPECT_EQ(read(QStringLiteral("select 42"), true).at(0).at(0), QVariant(qlonglong(42)));

    // A connection closed under a statement half read ends it: the next row
    // is an error, not a read of a statement that is gone.
    const MemoryDatabase closing(QStringLiteral("Closing_Base"));
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Closing_Base"));
    q.SetUniDirectional(true);
    q.SetSQL(QStringLiteral("with recursive N(I) as (select 1 union all select I + 1 from N where I < 100) select I from N"));
    q.Open();
    q.Next();
    q.Next();
    // Open stands on row 1 and two calls of Next reach row 3, leaving 97 rows of the statement
    // unread.
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    // The connection is closed directly, without telling the query. It belongs to a database of
    // its own, so the fixture's connection is not touched.
    closing.connection().close();
    EXPECT_THROW(q.Next(), EDatabaseError);
}

TEST_F(DataLayerTest, ConnectsByItselfThroughTheDriverAndRunsTheConnectEvent)
{
    // The driver has to be registered before the component can connect through it.
    hostdb::HostDatabase::registerDriver();
    database->SetDriverName(QStringLiteral("ORACLE"));
    database->SetParams({QStringLiteral("SERVER NAME=") + location()});
    QStringList seen;
    // The event receives the component itself, so it can read the connection parameters. The key
    // is found without regard to case, and the list proves that the event ran exactly once.
    database->SetAfterConnect([&](TDatabase& sender) { seen << sender.ParamValue(QStringLiteral("server name")); });
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetSQL(QStringLiteral("select 1 ONE"));
    q.Open(); // opening a data set connects the database
    EXPECT_EQ(seen, QStringList{location()});
    EXPECT_TRUE(database->Connected());
    // Closed so that the Open below makes a new connection and therefore runs the replaced event.
    database->Close();

    database->SetAfterConnect([](TDatabase&) { throw EDatabaseError(QStringLiteral("role refused")); });
    // The exception from the event reaches the caller of Open, and the connection just made is
    // given up again.
    EXPECT_THROW(database->Open(), EDatabaseError);
    EXPECT_FALSE(database->Connected()) << "a failed connect event leaves the component closed";
}

TEST(DateTimeTest, CountsDaysFromTheEpochWithTheTimeAsFraction)
{
    struct Case {
        double days;
        QDateTime when;
    };
    // Day 0 is 30 December 1899. In a negative value the whole part counts days back but the
    // fraction still counts forward from midnight: -1.25 is 29 December at 06:00, not 28 December
    // at 18:00.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {46006.25, QDateTime(QDate(2025, 12, 15), QTime(6, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TDateTime::fromDateTime(c.when).days(), c.days) << c.when.toString().toStdString();
        EXPECT_EQ(TDateTime(c.days).toDateTime(), c.when) << c.days;
    }
    QDate d;
    EXPECT_TRUE(TDateTime::parseShortDate(QStringLiteral("15/12/2026"), &d));
    EXPECT_EQ(d, QDate(2026, 12, 15));
    // Refused in turn: a day that the month lacks, a missing year, an input mask left blank, the
    // ISO order, and a thirteenth month.
    for (const char* bad : {"31/02/2026", "15/12/", "  /  /    ", "2026-12-15", "15/13/2026"})
        EXPECT_FALSE(TDateTime::parseShortDate(QString::fromLatin1(bad), &d)) << bad;
}

TEST(DateTimeTest, ReadsTheDatabaseIsoTexts)
{
    struct Case {
        const char* text;
        QDateTime when; // invalid: not a date
    };
    const QDate day(2026, 12, 15);
    // Seconds and their fraction are optional, and a space or a T may separate the time. The
    // fraction is decimal, so .25 means 250 milliseconds. Each part needs its full number of
    // digits, and hour 24 and minute 60 are refused.
    const Case cases[] = {
        {"2026-12-15", QDateTime(day, QTime(0, 0))},
        {"2026-12-15 06:30", QDateTime(day, QTime(6, 30))},
        {"2026-12-15 06:30:15", QDateTime(day, QTime(6, 30, 15))},
        {"2026-12-15T23:59:59", QDateTime(day, QTime(23, 59, 59))},
        {"2026-12-15 06:30:15.25", QDateTime(day, QTime(6, 30, 15, 250))},
        {"2026-02-30", {}},
        {"2026-12-15 24:00:00", {}},
        {"2026-12-15 06:60", {}},
        {"2026-1-15", {}},
        {"2026/12/15", {}},
        {"2026-12-15 06:30:1", {}},
        {"20261215", {}},
        {"15/12/2026", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a successful read that failed to store its
        // result would show.
        TDateTime value(-1.0);
        const bool read = TDateTime::parseIso(QString::fromLatin1(c.text), &value);
        EXPECT_EQ(read, c.when.isValid()) << c.text;
        if (read) {
            EXPECT_EQ(value.toDateTime(), QDateTime(c.when.date(), c.when.time(), Qt::UTC)) << c.text;
        }
    }
}

TEST(MarkerTest, LeavesQuotedTextCommentsAndCastsAlone)
{
    // Colons that are not markers: in quoted text, in a quoted name, in a cast, in := and in both
    // kinds of comment. The line break matters, as it ends the -- comment; without it the last two
    // markers would be part of that comment.
    const ParsedStatement p = parseMarkers(QStringLiteral(
        "select ':a', \"x:b\", :c, x::text, y := 1 -- :d\n/* :e */ , :c2, :1"));
    // Names are listed in the order of the question marks, so the position in the list tells which
    // value goes where. A name may consist of digits, as :1 does.
    EXPECT_EQ(p.markers, (QStringList{"c", "c2", "1"}));
    EXPECT_EQ(p.sql, QStringLiteral("select ':a', \"x:b\", ?, x::text, y := 1 -- :d\n/* :e */ , ?, ?"));
}

} // namespace
