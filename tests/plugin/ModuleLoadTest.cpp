// The module library as the host sees it: loaded at run time, reached only
// through its entry points.
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "LoadedModule.h"
#include "datalayer/Exceptions.h"

namespace {

using namespace std::string_literals;

// Loads the module library at run time and calls its exports as a host does, checking which
// symbols it exposes, how it creates and frees its shared objects, and how it takes over session
// parameters. The tests built on HostDbFixture pass that fixture's handle to dbSync and read the
// outcome back through LoadedModule's static accessors. The hand-over tests first insert rows into
// ZARIZ_SESSION, then compare the database parameters, the active language and the rows left over.
// Where a test calls exit(), its working dbSync calls must come first, because a later one throws.
TEST(ModuleLibraryTest, ExportsItsEntryPointsAndNothingOfItsOwnCode)
{
    LoadedModule module;
    EXPECT_NE(module.resolve("DBSync"), nullptr);
    EXPECT_NE(module.resolve("Ex_F_RAnteMortemV3"), nullptr);
    EXPECT_NE(module.resolve("LibExit"), nullptr);
    // Module code, a Qt meta-object of a module class and a template
    // instantiation stay inside the library.
    for (const char* internal : {"_Z19LerParametrosSessaov", "_ZN8platform11Application8instanceEv",
                                 "_ZN19TDataModule_Library16staticMetaObjectE", "_ZN6module6DBSyncEP11DbiDbHandle"})
        EXPECT_EQ(module.resolve(internal), nullptr) << internal;
}

class ModuleLifecycleTest : public HostDbFixture {};

TEST_F(ModuleLifecycleTest, FirstExportCreatesTheSharedObjectsOwnedByTheApplicationObject)
{
    LoadedModule module;
    EXPECT_EQ(LoadedModule::applicationWindow(), nullptr) << "nothing is created before the first export";
    module.dbSync(kHostValue1, handle, kHostValue3);

    QWidget* owner = LoadedModule::applicationWindow();
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->isVisible());
    const QStringList names = LoadedModule::sharedNames();
    EXPECT_EQ(names, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro",
                                  "DataModule_Library"}));
    EXPECT_STREQ(LoadedModule::reference(QStringLiteral("F_Erro"))->metaObject()->className(), "TF_Erro");
    // Qt appends a new child at the end of children(), so filtering that list by the shared names
    // gives the order of creation; other children of the application object are ignored.
    QStringList ownedInOrder;
    for (QObject* child : owner->children())
        if (names.contains(child->objectName()))
            ownedInOrder << child->objectName();
    EXPECT_EQ(ownedInOrder, names) << "created in order, each owned by the application object";
    for (const QString& name : names)
        EXPECT_EQ(LoadedModule::reference(name)->parent(), owner) << name.toStdString();
}

TEST_F(ModuleLifecycleTest, LibExitFreesInCreationOrderAndNullsEachReferenceFirst)
{
    LoadedModule module;
    module.dbSync(kHostValue1, handle, kHostValue3);
    const QStringList names = LoadedModule::sharedNames();

    QStringList destroyed;
    // The connections must be made before exit(), while every reference still points to a live
    // object.
    for (const QString& name : names)
        QObject::connect(LoadedModule::reference(name), &QObject::destroyed, [&destroyed, name] {
            // Runs while the object is being destroyed. "F_Erro:null" means the module had already
            // cleared its reference by then; "F_Erro:set" would mean that a dying object could
            // still be reached through it.
            destroyed << name + (LoadedModule::reference(name) ? QStringLiteral(":set") : QStringLiteral(":null"));
        });
    module.exit();

    QStringList expected;
    for (const QString& name : names)
        expected << name + QStringLiteral(":null");
    EXPECT_EQ(destroyed, expected);
    // Passing false stops database() from opening the connection itself, which would hide that the
    // module had closed it.
    EXPECT_TRUE(QSqlDatabase::database(connectionName, false).isOpen()) << "the host's connection stays open";
    EXPECT_TRUE(DbEngine::instance().isKnown(handle));
    EXPECT_THROW(module.dbSync(kHostValue1, handle, kHostValue3), Exception)
        << "no export may be called after LibExit";
}

TEST_F(ModuleLifecycleTest, UnloadedAfterLibExitAndLoadsAgainFresh)
{
    exec(QStringLiteral("insert into ZARIZ.ZARIZ_SESSION values (\"ZARIZ.SESSION_ID\"(), '*BDE*LANGUAGE', '3', 1)"));
    {
        // The inner block destroys the first LoadedModule before the second one is made, so the
        // two loads never overlap.
        LoadedModule first;
        first.dbSync(kHostValue1, handle, kHostValue3);
        EXPECT_EQ(LoadedModule::activeLanguage(), 3);
        first.exit();
        EXPECT_TRUE(first.unload()) << "the library leaves the process";
        EXPECT_EQ(LoadedModule::applicationWindow(), nullptr) << "unloading releases the application object";
        EXPECT_EQ(DbEngine::instance().findDatabase(QStringLiteral("Data_Base")), nullptr);
    }
    // The language differs from the first load's 3, so a 2 further down cannot be left over from
    // that load.
    exec(QStringLiteral("insert into ZARIZ.ZARIZ_SESSION values (\"ZARIZ.SESSION_ID\"(), '*BDE*LANGUAGE', '2', 1)"));
    LoadedModule second;
    EXPECT_EQ(LoadedModule::applicationWindow(), nullptr);
    second.dbSync(kHostValue1, handle, kHostValue3);
    ASSERT_NE(LoadedModule::database1(), nullptr);
    EXPECT_EQ(LoadedModule::database1()->Handle(), handle);
    // A single entry also shows that the first load consumed its own row; otherwise LANGUAGE=3
    // would be listed too.
    EXPECT_EQ(LoadedModule::database1()->Params(), QStringList{QStringLiteral("LANGUAGE=2")});
    EXPECT_EQ(LoadedModule::activeLanguage(), 2);
    // This time the test unloads without calling exit() first, and that has to work as well.
    EXPECT_TRUE(second.unload());
}

// Without the host's QApplication the first export fails with an error that
// says so, instead of crashing; a helper program tries it in a process of its own.
TEST(ModuleWithoutHostApplicationTest, FirstExportFailsWithAClearError)
{
    // The kind becomes the probe's argument: "core" makes it create a QCoreApplication, while
    // "none" leaves it without an application object.
    for (const QString& kind : {QStringLiteral("none"), QStringLiteral("core")}) {
        QProcess probe;
        probe.start(QDir(testBinaryDir()).filePath(QStringLiteral("module_probe")), {kind});
        ASSERT_TRUE(probe.waitForFinished(30000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        // Checked apart from the exit code, which means something only when the process ended
        // normally and did not crash.
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << kind.toStdString();
        // The probe returns 0 when the export threw an Exception, 1 when it returned normally and
        // 2 when the library could not be loaded.
        EXPECT_EQ(probe.exitCode(), 0) << kind.toStdString() << ": " << out.toStdString()
                                       << QString::fromUtf8(probe.readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("QApplication"))) << out.toStdString();
    }
}

// ---------------------------------------------------------------- DBSync

class DBSyncTest : public HostDbFixture {
protected:
    void SetUp() override
    {
        HostDbFixture::SetUp();
        // Rows the module never reads nor deletes: another workstation's
        // (a session of its own on the same database), and names that do not
        // begin with the exact prefix.
        otherWorkstation = connectionName + QStringLiteral("-other-workstation");
        hostdb::HostDatabase::open(location(), otherWorkstation);
        row(otherWorkstation, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 0);
        row(otherWorkstation, QStringLiteral("*BDE*USER NAME"), QStringLiteral("bob"), 1);
        // Three near misses in the module's own session: no leading star, lower case, and the
        // prefix not at the start. They must survive each hand-over and are the 3 added to
        // kOthersRows in the total row count.
        ownRow(QStringLiteral("BDE*LANGUAGE"), QStringLiteral("2"), 0);
        ownRow(QStringLiteral("*bde*LANGUAGE"), QStringLiteral("2"), 0);
        ownRow(QStringLiteral("X*BDE*LANGUAGE"), QStringLiteral("2"), 0);
    }
    void TearDown() override
    {
        hostdb::HostDatabase::close(otherWorkstation);
        HostDbFixture::TearDown();
    }
    void ownRow(const QString& name, const QVariant& value, int position) { row(connectionName, name, value, position); }
    // Inserts through the named connection, so SESSION_ID() in the statement yields that
    // connection's session. A failed ASSERT here returns only from this helper; the calling test
    // carries on.
    static void row(const QString& connection, const QString& name, const QVariant& value, int position)
    {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        q.prepare(dialect(QStringLiteral("insert into ZARIZ.ZARIZ_SESSION values (\"ZARIZ.SESSION_ID\"(), ?, ?, ?)")));
        q.addBindValue(name);
        // A null value is bound as a null that still carries the string type, not as an untyped
        // QVariant.
        q.addBindValue(value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : value);
        q.addBindValue(position);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Every workstation's rows with the prefix.
    int parameterRows(const QString& table = QStringLiteral("ZARIZ.ZARIZ_SESSION"))
    {
        // The comparison is exact over five characters: "*bde*LANGUAGE" differs in case and
        // "X*BDE*LANGUAGE" yields "X*BDE", so neither is counted.
        return ownerValue(QStringLiteral("select count(*) from %1 where substr(NAME, 1, 5) = '*BDE*'").arg(table)).toInt();
    }
    static constexpr int kOthersRows = 2; // the other workstation's rows with the prefix

    QString otherWorkstation;
    // GoogleTest builds a new fixture object for each test, so each one gets its own LoadedModule,
    // destroyed after TearDown has run.
    LoadedModule module;
};

struct Row {
    const char* name;
    const char* value; // nullptr: a null value
    int position;
};
// One hand-over: the rows to insert, then the parameter list expected in that exact order and the
// language expected to be active.
struct HandOverCase {
    const char* label;
    std::vector<Row> rows;
    QStringList params;
    int language;
};

TEST_F(DBSyncTest, ReadsAndDeletesOnlyItsOwnSessionsParameterRows)
{
    // An expected parameter is the name without "*BDE*", then "=" and the value, ordered by
    // position: "*BDE*X*BDE*Y" with value 1 gives "XY=1", and a null value leaves nothing after
    // the "=". The language name matches in either case, and the entry with the smallest position
    // wins: positions 5 and 4 with values 2 and 3 select language 3. A missing, non-numeric or
    // out-of-range value gives language 1.
    const std::vector<HandOverCase> cases = {
        {"user and language", {{"*BDE*USER NAME", "alice", 1}, {"*BDE*LANGUAGE", "3", 2}},
         {"USER NAME=alice", "LANGUAGE=3"}, 3},
        {"rows in position order", {{"*BDE*LANGUAGE", "2", 2}, {"*BDE*SERVER NAME", "srv", 1}},
         {"SERVER NAME=srv", "LANGUAGE=2"}, 2},
        {"null value", {{"*BDE*SQLPASSTHRU MODE", nullptr, 1}}, {"SQLPASSTHRU MODE="}, 1},
        {"prefix twice", {{"*BDE*X*BDE*Y", "1", 1}}, {"XY=1"}, 1},
        {"lower-case language name", {{"*BDE*language", "2", 1}}, {"language=2"}, 2},
        {"two language rows: the smaller position decides",
         {{"*BDE*LANGUAGE", "2", 5}, {"*BDE*LANGUAGE", "3", 4}}, {"LANGUAGE=3", "LANGUAGE=2"}, 3},
        {"language not an integer", {{"*BDE*LANGUAGE", "ingles", 1}}, {"LANGUAGE=ingles"}, 1},
        {"language out of range", {{"*BDE*LANGUAGE", "7", 1}}, {"LANGUAGE=7"}, 1},
        {"no rows", {}, {}, 1},
    };
    // All cases share one module and one session, so a row that a call failed to delete would turn
    // up in the next case's parameters.
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (const Row& r : c.rows)
            ownRow(QString::fromUtf8(r.name), r.value ? QVariant(QString::fromUtf8(r.value)) : QVariant(), r.position);
        // The cases alternate languages, so each shows its own switch.
        module.dbSync(kHostValue1, handle, kHostValue3);

        TDatabase* db = LoadedModule::database1();
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->Handle(), handle);
        EXPECT_EQ(db->Params(), c.params);
        EXPECT_EQ(LoadedModule::activeLanguage(), c.language);
        EXPECT_EQ(parameterRows(), kOthersRows) << "own rows consumed, others kept";
        // Counts the whole table: the other workstation's 2 rows plus the 3 near misses from
        // SetUp, 5 in all.
        EXPECT_EQ(ownerValue(QStringLiteral("select count(*) from ZARIZ.ZARIZ_SESSION")).toInt(), kOthersRows + 3);
    }
}

TEST_F(DBSyncTest, SecondCallWithoutNewRowsEmptiesTheParametersAndFallsBackToLanguageOne)
{
    ownRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    module.dbSync(kHostValue1, handle, kHostValue3);
    ASSERT_EQ(LoadedModule::activeLanguage(), 3);

    // The first call deleted its row, so this one reads none. The parameters are replaced by the
    // empty result, not merged with the earlier LANGUAGE=3.
    module.dbSync(kHostValue1, handle, kHostValue3);
    EXPECT_TRUE(LoadedModule::database1()->Params().isEmpty());
    EXPECT_EQ(LoadedModule::activeLanguage(), 1);
    EXPECT_EQ(LoadedModule::database1()->Handle(), handle);
}

TEST_F(DBSyncTest, ForeignHandleIsRefusedAndTheDatabaseStaysClosed)
{
    ownRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    const QString otherName = connectionName + QStringLiteral("-other-session");
    // This handle is really open, so its refusal shows that dbSync asks for more than an existing
    // handle.
    hDBIDb foreign = hostdb::HostDatabase::openHandle(location(), otherName, QStringLiteral("Other"));
    EXPECT_THROW(module.dbSync(kHostValue1, foreign, kHostValue3), EDatabaseError);
    // database1() is dereferenced right after the failed first call, so the shared objects must
    // exist even when dbSync throws.
    EXPECT_FALSE(LoadedModule::database1()->Connected());
    // The address of a local variable stands for a pointer that openHandle never returned.
    int notAHandle = 0;
    EXPECT_THROW(module.dbSync(kHostValue1, reinterpret_cast<hDBIDb>(&notAHandle), kHostValue3), EDatabaseError);
    EXPECT_FALSE(LoadedModule::database1()->Connected());
    EXPECT_EQ(parameterRows(), kOthersRows + 1) << "nothing read or deleted";
    EXPECT_EQ(LoadedModule::activeLanguage(), 1);
    // The refused handle still belongs to the test, which has to close it.
    hostdb::HostDatabase::closeHandle(foreign);
}

TEST_F(DBSyncTest, FailedReadOrDeleteKeepsTheOldParametersAndDeletesNothing)
{
    // A successful call first sets up the state, LANGUAGE=3, that both failures below must leave
    // untouched.
    ownRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    module.dbSync(kHostValue1, handle, kHostValue3);
    const QStringList before = LoadedModule::database1()->Params();
    ASSERT_EQ(before, QStringList{QStringLiteral("LANGUAGE=3")});

    // The delete fails: the rows stay.
    ownRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    // Either way only the delete is blocked: the server withdraws the right from the role, the
    // other backend gets a trigger that aborts it. The rows can still be read, so the call fails
    // after it has seen LANGUAGE=2.
    if (onServer())
        ownerExec(QStringLiteral("revoke delete on zariz.zariz_session from zariz_user"));
    else
        exec(QStringLiteral("create temp trigger keep_rows before delete on ZARIZ.ZARIZ_SESSION "
                            "begin select raise(abort, 'rows are locked'); end"));
    EXPECT_THROW(module.dbSync(kHostValue1, handle, kHostValue3), EDatabaseError);
    EXPECT_EQ(LoadedModule::database1()->Handle(), handle);
    // The new row held language 2, so a partial take-over would show up here or in the active
    // language.
    EXPECT_EQ(LoadedModule::database1()->Params(), before);
    EXPECT_EQ(LoadedModule::activeLanguage(), 3);
    EXPECT_EQ(parameterRows(), kOthersRows + 1);
    // Deleting must work again before the next step, so that the failure there comes from the
    // renamed table alone.
    if (onServer())
        ownerExec(QStringLiteral("grant delete on zariz.zariz_session to zariz_user"));
    else
        exec(QStringLiteral("drop trigger keep_rows"));

    // The read fails: nothing is deleted.
    if (onServer())
        ownerExec(QStringLiteral("alter table zariz.zariz_session rename to zariz_session_old"));
    else
        exec(QStringLiteral("alter table ZARIZ.ZARIZ_SESSION rename to ZARIZ_SESSION_OLD"));
    EXPECT_THROW(module.dbSync(kHostValue1, handle, kHostValue3), EDatabaseError);
    EXPECT_EQ(LoadedModule::database1()->Handle(), handle);
    EXPECT_EQ(LoadedModule::database1()->Params(), before);
    EXPECT_EQ(LoadedModule::activeLanguage(), 3);
    // The LANGUAGE=2 row that outlived the failed delete is still there, counted under the table's
    // new name: 2 + 1 = 3.
    EXPECT_EQ(parameterRows(QStringLiteral("ZARIZ.ZARIZ_SESSION_OLD")), kOthersRows + 1);
}

} // namespace
