// The host program: its command line, its database session, the hand-over to
// the real module library, and its start-up failures as a separate process.
#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "../plugin/LoadedModule.h"
#include "../plugin/ModalWatch.h"
#include "HostDbFixture.h"
#include "XlsxReadBack.h"
#include "hostdb/DemoData.h"
#include "hostdb/PgSession.h"
#include "host/HandOver.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"

namespace {

using host::HostOptions;
using host::StartupError;

TEST(HostOptionsTest, AcceptsTheDocumentedArgumentsAndRefusesTheRest)
{
    const QString program = QStringLiteral("zariz-host");
    const HostOptions plain = HostOptions::parse({program, QStringLiteral("--db"), QStringLiteral("/data/zariz")});
    EXPECT_EQ(plain.databaseFolder, QStringLiteral("/data/zariz"));
    EXPECT_FALSE(plain.company.has_value());
    EXPECT_EQ(plain.language, 1);
    const HostOptions full = HostOptions::parse({program, QStringLiteral("--db=d"), QStringLiteral("--company"),
                                                 QStringLiteral("12"), QStringLiteral("--language"), QStringLiteral("3")});
    EXPECT_EQ(full.company, 12);
    EXPECT_EQ(full.language, 3);
    EXPECT_FALSE(full.report.has_value());
    EXPECT_FALSE(full.exportDate.has_value());
    EXPECT_EQ(HostOptions::parse({program, QStringLiteral("--db=d"), QStringLiteral("--export"),
                                  QStringLiteral("2026-12-15")}).exportDate,
              QDate(2026, 12, 15));
    EXPECT_TRUE(HostOptions::parse({program, QStringLiteral("--help")}).help);
    EXPECT_TRUE(HostOptions::parse({program, QStringLiteral("-h")}).help);
    EXPECT_TRUE(HostOptions::parse({program, QStringLiteral("--version")}).version);
    const HostOptions asked = HostOptions::parse({program, QStringLiteral("--ask-db"), QStringLiteral("--language"),
                                                  QStringLiteral("2")});
    EXPECT_TRUE(asked.askDatabase);
    EXPECT_TRUE(asked.databaseFolder.isEmpty());
    EXPECT_FALSE(HostOptions::parse({program, QStringLiteral("--ask-db"), QStringLiteral("--db=d")}).askDatabase);
    for (const auto& [mode, expected] : {std::pair{"modal", host::ReportMode::Modal},
                                         std::pair{"modeless", host::ReportMode::Modeless}})
        EXPECT_EQ(HostOptions::parse({program, QStringLiteral("--db=d"), QStringLiteral("--report"),
                                      QString::fromLatin1(mode)}).report,
                  expected);

    const std::vector<QStringList> bad = {
        {},
        {QStringLiteral("--company"), QStringLiteral("1")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--language"), QStringLiteral("4")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--language"), QStringLiteral("pt")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--company"), QStringLiteral("0")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--company"), QStringLiteral("x")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("extra")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--password"), QStringLiteral("x")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--report"), QStringLiteral("Modal")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--report")},
        {QStringLiteral("--db"), QStringLiteral("d"), QStringLiteral("--export"), QStringLiteral("15/12/2026")},
    };
    for (const QStringList& args : bad) {
        try {
            HostOptions::parse(QStringList{program} + args);
            ADD_FAILURE() << args.join(QLatin1Char(' ')).toStdString();
        } catch (const StartupError& error) {
            EXPECT_EQ(error.exitCode(), host::ExitUsage);
            EXPECT_TRUE(error.message().contains(QStringLiteral("usage: zariz-host")));
        }
    }
}

// A host database with two companies and a parameter row of another
// workstation's session, alive while the test runs.
class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_.create();
        const char* companies = "insert into ZARIZ_FIS.EMPRESA values (7, 'Frigorífico Sete', 'Cuiabá', 'MT', '7'), "
                                "(3, 'Frigorífico Três', 'Goiânia', 'GO', '3')";
        if (testdb::onServer()) {
            // The server removes rows of sessions that ended: the other
            // workstation stays connected.
            otherWorkstation_ = std::make_unique<hostdb::PgSession>(database_.ownerLocation());
            otherWorkstation_->exec(companies);
            otherWorkstation_->exec("insert into ZARIZ.ZARIZ_SESSION (NAME, C_VALUE, N_VALUE) values ('*BDE*LANGUAGE', '2', 1)");
            otherSession_ = otherWorkstation_->value("select zariz.session_id()");
            return;
        }
        hostdb::HostDatabase::open(location(), QStringLiteral("setup"));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("setup"), false));
            ASSERT_TRUE(q.exec(QString::fromUtf8(companies)));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into ZARIZ.ZARIZ_SESSION values ('OUTRA', '*BDE*LANGUAGE', '2', 1)")));
        }
        hostdb::HostDatabase::close(QStringLiteral("setup"));
        otherSession_ = QStringLiteral("OUTRA");
    }
    const QString& location() const { return database_.location(); }
    // The parameter rows a session sees of its own.
    int ownRows(const host::HostSession& session)
    {
        QSqlQuery q(QSqlDatabase::database(session.connectionName(), false));
        EXPECT_TRUE(q.exec(backendSpelling(QStringLiteral(
                        "select count(*) from ZARIZ.ZARIZ_SESSION where SESSION_ID = \"ZARIZ.SESSION_ID\"()")))
                    && q.next())
            << q.lastError().text().toStdString();
        return q.value(0).toInt();
    }
    // Every parameter row of the other workstation's (true) or of anyone
    // else's (false), as the owner sees them.
    int rowsOfOthers(bool otherWorkstation)
    {
        const QString sql = QStringLiteral("select count(*) from ZARIZ.ZARIZ_SESSION where SESSION_ID %1 '%2'")
                                .arg(otherWorkstation ? QStringLiteral("=") : QStringLiteral("<>"), otherSession_);
        if (otherWorkstation_)
            return otherWorkstation_->value(sql.toUtf8()).toInt();
        hostdb::HostDatabase::open(location(), QStringLiteral("count"));
        int n = -1;
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("count"), false));
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
        hostdb::HostDatabase::close(QStringLiteral("count"));
        return n;
    }
    testdb::TestHostDatabase database_;
    const TempDir& dir = database_.folder();
    std::unique_ptr<hostdb::PgSession> otherWorkstation_;
    QString otherSession_;
};

TEST_F(HostSessionTest, SelectsTheGivenOrTheFirstCompany)
{
    host::HostSession session(location());
    EXPECT_EQ(session.selectCompany(std::nullopt), 3);
    EXPECT_EQ(session.selectCompany(7), 7);
    qint64 current = 0;
    EXPECT_TRUE(hostdb::HostDatabase::currentCompany(session.connectionName(), &current));
    EXPECT_EQ(current, 7);
    EXPECT_EQ(session.companyName(7), QStringLiteral("Frigorífico Sete"));
    try {
        session.selectCompany(99);
        ADD_FAILURE() << "no company 99";
    } catch (const StartupError& error) {
        EXPECT_EQ(error.exitCode(), host::ExitFailure);
        EXPECT_TRUE(error.message().contains(QStringLiteral("99")));
    }
}

TEST_F(HostSessionTest, HandsItsConnectionAndParametersToTheLoadedModule)
{
    host::HostSession session(location());
    const qint64 company = session.selectCompany(7);
    {
        host::ModuleLibrary module(testBinaryDir());
        const host::SessionParameters parameters = host::sessionParameters(session, 3, company);
        host::handConnectionToModule(session, module, parameters);

        QStringList expected;
        for (const auto& [name, value] : parameters) {
            EXPECT_FALSE(name.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive)) << "never a password";
            expected << name + QLatin1Char('=') + value;
        }
        TDatabase* database1 = LoadedModule::database1();
        ASSERT_NE(database1, nullptr);
        EXPECT_EQ(database1->Handle(), session.handle());
        EXPECT_EQ(database1->Params(), expected);
        EXPECT_TRUE(expected.contains(QStringLiteral("DEFAULT COMPANY=7")));
        EXPECT_TRUE(expected.contains(QStringLiteral("SERVER NAME=")
                                      + (testdb::onServer() ? location() : QDir(location()).absolutePath())));
        EXPECT_EQ(LoadedModule::activeLanguage(), 3);
        EXPECT_EQ(ownRows(session), 0) << "consumed";
        EXPECT_EQ(rowsOfOthers(true), 1) << "another workstation's row stays";

        host::SessionSummary summary{session.folder(), company, session.companyName(company), 3, module.fileName()};
        host::HostWindow window(module, summary);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblEmpresa"))->text(), QStringLiteral("7 - Frigorífico Sete"));

        // The menu opens the report window modally, and in a window of its own.
        {
            ModalWatch watch(QStringLiteral("F_RAnteMortemV3"), [](QWidget& form) {
                EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblEmpresa"))->text(), QStringLiteral("Frigorífico Sete"))
                    << "the session's company";
            });
            window.findChild<QAction*>(QStringLiteral("actionAnteMortem"))->trigger();
            EXPECT_EQ(watch.shown, 1);
            EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join('\n').toStdString();
            EXPECT_TRUE(reportWindows().isEmpty());
        }
        window.findChild<QAction*>(QStringLiteral("actionAnteMortemNaoModal"))->trigger();
        const QList<QWidget*> modeless = reportWindows();
        ASSERT_EQ(modeless.size(), 1);
        EXPECT_TRUE(modeless[0]->isVisible());
        EXPECT_FALSE(modeless[0]->isModal());
        modeless[0]->close();

        // A module that refuses the connection leaves no rows behind.
        module.exit();
        EXPECT_THROW(host::handConnectionToModule(session, module, parameters), StartupError);
        EXPECT_EQ(ownRows(session), 0);

        // When removing the rows fails too, the refusal stays the reported
        // cause and the failed clean-up is mentioned after it.
        if (otherWorkstation_) {
            otherWorkstation_->exec("create function zariz.keep_rows() returns trigger language plpgsql as "
                                    "'begin raise exception ''rows are kept''; end'; "
                                    "create trigger keep_rows before delete on ZARIZ.ZARIZ_SESSION "
                                    "for each row execute function zariz.keep_rows()");
        } else {
            QSqlQuery q(QSqlDatabase::database(session.connectionName(), false));
            ASSERT_TRUE(q.exec(QStringLiteral("create temp trigger keep_rows before delete on ZARIZ.ZARIZ_SESSION "
                                              "begin select raise(abort, 'rows are kept'); end")))
                << q.lastError().text().toStdString();
        }
        try {
            host::handConnectionToModule(session, module, parameters);
            ADD_FAILURE() << "the module was ended: it must refuse";
        } catch (const StartupError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The module refused the connection: ")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("rows are kept"))) << error.message().toStdString();
        }
        if (otherWorkstation_)
            otherWorkstation_->exec("drop trigger keep_rows on ZARIZ.ZARIZ_SESSION");
        else
            QSqlQuery(QSqlDatabase::database(session.connectionName(), false))
                .exec(QStringLiteral("drop trigger temp.keep_rows"));
    }
    EXPECT_EQ(LoadedModule::applicationWindow(), nullptr) << "the module was ended and unloaded";
    EXPECT_TRUE(DbEngine::instance().isKnown(session.handle()));
}

// The menu's export of the report's rows, through the loaded module, on a
// small demo database.
TEST(HostExportTest, TheExportDialogWritesTheSessionCompanysRowsAsAWorkbook)
{
    testdb::TestHostDatabase database;
    const TempDir& dir = database.folder();
    hostdb::DemoOptions demo;
    demo.days = 1;
    demo.lotsPerDay = 12;
    database.generate(demo);
    host::HostSession session(database.location());
    const qint64 company = session.selectCompany(std::nullopt);
    {
        host::ModuleLibrary module(testBinaryDir());
        host::handConnectionToModule(session, module, host::sessionParameters(session, 1, company));
        host::HostWindow window(module, {session.folder(), company, session.companyName(company), 1, module.fileName()});
        auto* action = window.findChild<QAction*>(QStringLiteral("actionExportarAnteMortem"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());

        const QString xlsx = dir.file(QStringLiteral("antemortem.xlsx"));
        {
            ModalWatch watch(QStringLiteral("F_RelatorioExportar"), [&](QWidget& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportar"));
                dialog.findChild<QLineEdit*>(QStringLiteral("caminho"))->setText(xlsx);
                dialog.findChild<QAbstractButton*>(QStringLiteral("B_Localiza"))->click();
            });
            window.exportReport(demo.date);
            EXPECT_EQ(watch.shown, 1);
            EXPECT_EQ(watch.messages, QStringList{QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?")});
        }
        const XlsxBook book = readXlsx(xlsx);
        ASSERT_EQ(book.names(), QStringList({QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
        EXPECT_EQ(book.sheets[0].columns(), 24);
        EXPECT_GT(book.sheets[0].rows(), 1);

        // A date without lots gives the report window's warning instead.
        ModalWatch none(QStringLiteral("F_RelatorioExportar"));
        window.exportReport(demo.date.addYears(-5));
        EXPECT_EQ(none.shown, 0);
        EXPECT_EQ(none.messages,
                  QStringList{QStringLiteral("Não existem dados a serem exibidos para a data informada.")});
    }
}

// ---------------------------------------------------------------- the program

class HostProgramTest : public HostSessionTest {
protected:
    // The host program copied into a folder of its own with the data layer,
    // without the module library.
    QString installHost()
    {
        const QDir bin(testBinaryDir());
        for (const QString& name : {QStringLiteral(HOST_FILE), QStringLiteral(DATALAYER_FILE)})
            EXPECT_TRUE(QFile::copy(bin.filePath(name), installDir.file(name))) << name.toStdString();
        return installDir.file(QStringLiteral(HOST_FILE));
    }
    struct Result {
        int exitCode = -1;
        QString error;
    };
    static Result run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the host did not end: a start-up error must not wait for anyone";
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "never a crash";
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }
    TempDir installDir;
};

TEST_F(HostProgramTest, HelpAndVersionGoToStandardOutputWithoutADisplay)
{
    for (const char* option : {"--help", "-h", "--version"}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(env);
        process.start(QDir(testBinaryDir()).filePath(QStringLiteral(HOST_FILE)), {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), host::ExitOk) << option;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QString::fromLatin1(option[2] == 'v' ? "zariz-host 3." : "usage: zariz-host")))
            << out.toStdString();
        EXPECT_TRUE(process.readAllStandardError().isEmpty()) << option;
    }
}

TEST_F(HostProgramTest, StartUpFailuresAreOneMessageOnStandardErrorAndANonZeroExit)
{
    const QString built = QDir(testBinaryDir()).filePath(QStringLiteral(HOST_FILE));

    Result r;
    if (testdb::onServer()) {
        r = run(built, {QStringLiteral("--db"),
                        testdb::TestHostDatabase::serverAddress(QStringLiteral("no_such_database"), QStringLiteral("zariz_app"))});
        EXPECT_EQ(r.exitCode, host::ExitFailure);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Cannot open the host database"))
                    && r.error.contains(QStringLiteral("no_such_database")))
            << r.error.toStdString();
    } else {
        r = run(built, {QStringLiteral("--db"), dir.file(QStringLiteral("no-such-folder"))});
        EXPECT_EQ(r.exitCode, host::ExitFailure);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Host database folder not found"))) << r.error.toStdString();
    }

    r = run(built, {QStringLiteral("--db"), location(), QStringLiteral("--language"), QStringLiteral("9")});
    EXPECT_EQ(r.exitCode, host::ExitUsage);

    r = run(built, {QStringLiteral("--db"), location(), QStringLiteral("--company"), QStringLiteral("99")});
    EXPECT_EQ(r.exitCode, host::ExitFailure);
    EXPECT_TRUE(r.error.contains(QStringLiteral("No company 99"))) << r.error.toStdString();

    const QString withoutModule = installHost();
    r = run(withoutModule, {QStringLiteral("--db"), location()});
    EXPECT_EQ(r.exitCode, host::ExitFailure);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Cannot load the module library"))) << r.error.toStdString();

    ASSERT_TRUE(QFile::copy(QDir(testBinaryDir()).filePath(QStringLiteral(MODULE_WITHOUT_LIBEXIT_FILE)),
                            installDir.file(QStringLiteral(MODULE_FILE))));
    r = run(withoutModule, {QStringLiteral("--db"), location()});
    EXPECT_EQ(r.exitCode, host::ExitFailure);
    EXPECT_TRUE(r.error.contains(QStringLiteral("does not export LibExit"))) << r.error.toStdString();

    EXPECT_EQ(rowsOfOthers(false), 0) << "no parameter rows left behind";
}

// Makes files and folders read-only for this user (on = true) or writable
// again: by their rights, or for the superuser, whom rights do not stop, by
// the immutable attribute. False when that cannot be done here.
bool setReadOnly(const QStringList& paths, bool on)
{
    if (::geteuid() == 0) {
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), QStringList{on ? QStringLiteral("+i") : QStringLiteral("-i")} + paths);
        return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
    }
    bool done = true;
    for (const QString& path : paths) {
        const QFile::Permissions read = QFile::ReadOwner | (QFileInfo(path).isDir() ? QFile::ExeOwner : QFile::Permissions());
        done = QFile::setPermissions(path, on ? read : read | QFile::WriteOwner) && done;
    }
    return done;
}

// A folder this user cannot write to, or whose files it cannot write to: the
// host cannot leave its session's parameters there, and says so naming the
// folder instead of repeating SQLite's words alone.
TEST_F(HostProgramTest, AReadOnlyFolderIsNamedAndSaidToBeReadOnly)
{
    if (testdb::onServer())
        GTEST_SKIP() << "a folder of the embedded database";
    const QString built = QDir(testBinaryDir()).filePath(QStringLiteral(HOST_FILE));
    const struct {
        const char* label;
        bool folder;
        bool files;
    } cases[] = {{"folder and files", true, true}, {"folder only", true, false}, {"files only", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir copy;
        QStringList readOnly;
        for (const QString& name : QDir(location()).entryList({QStringLiteral("*.db")}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(QDir(location()).filePath(name), copy.file(name)));
            if (c.files)
                readOnly << copy.file(name);
        }
        if (c.folder)
            readOnly << copy.path();
        if (!setReadOnly(readOnly, true))
            GTEST_SKIP() << "files cannot be made read-only here";
        const Result r = run(built, {QStringLiteral("--db"), copy.path()});
        EXPECT_TRUE(setReadOnly(readOnly, false));
        EXPECT_EQ(r.exitCode, host::ExitFailure);
        EXPECT_TRUE(r.error.contains(QStringLiteral("The host database folder %1 is read-only").arg(copy.path())))
            << r.error.toStdString();
    }
}

// An address that holds a password is refused without repeating it: not
// whole, not percent-decoded, not the piece libpq quotes when it cannot read
// the address.
TEST_F(HostProgramTest, ARefusedAddressDoesNotRepeatItsPassword)
{
    if (testdb::onServer())
        GTEST_SKIP() << "refused before any database is reached";
    const QString built = QDir(testBinaryDir()).filePath(QStringLiteral(HOST_FILE));
    const struct {
        QString address;
        QStringList secrets;
    } cases[] = {
        {"postgresql://estacao:S3gr3do!x@localhost/zariz", {"S3gr3do!x"}},
        {"postgresql://estacao:Ws%ZZsecret@localhost/zariz", {"Ws%ZZsecret", "ZZsecret"}},
        {"postgresql://estacao:s%40gr3d0@localhost/zariz", {"s%40gr3d0", "s@gr3d0", "gr3d0"}},
        {"postgresql://estacao@localhost/zariz?sslmode=disable&password=S3gr3do!x", {"S3gr3do!x"}},
        {"host=localhost dbname=zariz password=S3gr3do!x", {"S3gr3do!x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const Result r = run(built, {QStringLiteral("--db"), c.address});
        EXPECT_EQ(r.exitCode, host::ExitFailure);
        EXPECT_FALSE(r.error.trimmed().isEmpty());
        for (const QString& secret : c.secrets)
            EXPECT_FALSE(r.error.contains(secret)) << r.error.toStdString();
    }
}

} // namespace
