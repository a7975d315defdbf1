// The shared data module: its connection of its own, its localizer and its
// language dispatcher.
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

#include "../plugin/QtPrinters.h"
#include "HostDbFixture.h"
#include "data/DataModuleLibrary.h"
#include "data/IniLocalizer.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "i18n/LanguageDispatcher.h"

namespace {

// ASSERT_TRUE needs a void function, and on failure it leaves only this helper, not the test that
// called it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Points the module's deployment settings at a file for the test's lifetime.
class SettingsFile {
public:
    // The old value is taken in the initialiser, before the body overwrites the variable.
    SettingsFile(const QString& path, const QByteArray& content) : old_(qgetenv("ANTEMORTEM_SETTINGS"))
    {
        writeFile(path, content);
        qputenv("ANTEMORTEM_SETTINGS", path.toLocal8Bit());
    }
    // An empty old value counts as unset, so the variable is removed rather than left behind
    // empty.
    ~SettingsFile() { old_.isEmpty() ? qunsetenv("ANTEMORTEM_SETTINGS") : qputenv("ANTEMORTEM_SETTINGS", old_); }

private:
    QByteArray old_;
};

// The same text goes to the role and into the settings file, so on the embedded backend the two
// match.
constexpr const char* kRolePassword = "Q7ZK2M9XW4RB8TN3CV6HJ5LP1DF0G";

// A data module that opens a connection of its own from a settings file, beside the fixture's
// connection to the same database.
class StandAloneConnectionTest : public HostDbFixture {
protected:
    void SetUp() override
    {
        HostDbFixture::SetUp();
        hostdb::HostDatabase::registerDriver();
        // The server grants its role to the workstation's login instead of a role password.
        if (!onServer())
            hostdb::HostDatabase::setRolePassword(connectionName, QStringLiteral("ZARIZ_USER"),
                                                  QString::fromLatin1(kRolePassword));
        // The variable must point at the file before the module is built, since the module takes
        // its stored parameters from there.
        settings = std::make_unique<SettingsFile>(
            dir.file(QStringLiteral("zariz.ini")),
            "[Database]\nServerName=" + location().toUtf8() + "\nUserName=" + login() + "\nRolePassword=" + kRolePassword + "\n");
        dataModule = std::make_unique<TDataModule_Library>(nullptr, dir.path());
    }
    void TearDown() override
    {
        // The module goes first, while the settings and the database its connection uses still
        // exist.
        dataModule.reset();
        settings.reset();
        HostDbFixture::TearDown();
    }
    // Replaces the DEFAULT COMPANY line of the stored parameters (none: removed).
    void setDefaultCompany(const QString* value)
    {
        QStringList params;
        for (const QString& line : dataModule->Database1->Params())
            if (!line.startsWith(QLatin1String("DEFAULT COMPANY=")))
                params << line;
        // The pointer tells a missing line (null) from an empty value, which is stored as "DEFAULT
        // COMPANY=" with nothing after it.
        if (value)
            params << QStringLiteral("DEFAULT COMPANY=") + *value;
        dataModule->Database1->SetParams(params);
    }
    // HostDatabase finds a session by connection name; this names the module's own, while
    // connectionName is the fixture's.
    QString ownConnection() const { return dataModule->Database1->connection().connectionName(); }
    // The workstation's login: the server's test login holds the role.
    QByteArray login() const { return onServer() ? "zariz_app" : "zariz"; }

    // Members are destroyed in reverse order, so the settings outlive the module even without
    // TearDown.
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<TDataModule_Library> dataModule;
};

TEST_F(StandAloneConnectionTest, StoredParametersComeFromTheDeploymentSettingsWithoutTheRolePassword)
{
    const QStringList params = dataModule->Database1->Params();
    // Position matters for two entries: the server name comes first and DEFAULT COMPANY last. The
    // others are only looked for somewhere in the list.
    EXPECT_EQ(params.first(), QStringLiteral("SERVER NAME=") + location());
    EXPECT_TRUE(params.contains(QStringLiteral("USER NAME=") + QString::fromLatin1(login())));
    EXPECT_TRUE(params.contains(QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")));
    EXPECT_EQ(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
    // Joining the lines lets one search cover every parameter, whatever its name.
    EXPECT_FALSE(params.join(QLatin1Char('\n')).contains(QLatin1String(kRolePassword)));
    EXPECT_EQ(dataModule->Database1->DatabaseName(), QStringLiteral("Data_Base"));
    EXPECT_EQ(dataModule->Database1->DriverName(), QStringLiteral("ORACLE"));
    EXPECT_FALSE(dataModule->Database1->LoginPrompt());
    // Building the module only prepares the parameters; the connection waits for Open().
    EXPECT_FALSE(dataModule->Database1->Connected());
}

TEST_F(StandAloneConnectionTest, AfterConnectEnablesTheRoleSetsTheSessionAndSelectsTheDefaultCompany)
{
    const QString twelve = QStringLiteral("12");
    // Written with the system's decimal sign, so the text is "12,0" under a Portuguese locale and
    // "12.0" under the C locale. Either must select company 12.
    const QString twelveDecimal = QLocale::system().toString(12.0, 'f', 1);
    const QString notANumber = QStringLiteral("doze");
    const QString empty;
    struct Case {
        const char* label;
        const QString* value;
        qint64 company;
    } cases[] = {
        {"absent", nullptr, 1},
        {"12", &twelve, 12},
        {"12 as a decimal number", &twelveDecimal, 12},
        {"not a number", &notANumber, 1},
        {"empty", &empty, 1},
    };
    // The default company is applied on connecting, so each case changes the parameters while
    // closed, opens, checks and closes again. "doze" and the empty value end at company 1, just
    // like the absent line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setDefaultCompany(c.value);
        dataModule->Database1->Open();
        ASSERT_TRUE(dataModule->Database1->Connected());
        EXPECT_NE(dataModule->Database1->Handle(), handle) << "a connection of its own";
        // No case expects 0, so a company that was never written cannot pass for a result.
        qint64 company = 0;
        EXPECT_TRUE(hostdb::HostDatabase::currentCompany(ownConnection(), &company));
        EXPECT_EQ(company, c.company);
        // The embedded database has no schema-qualified functions, so there the whole dotted name
        // is one quoted identifier.
        QSqlQuery nls(dataModule->Database1->connection());
        ASSERT_TRUE(nls.exec(onServer() ? QStringLiteral("select zariz.nls_date_text('2026-12-15')")
                                        : QStringLiteral("select \"ZARIZ.NLS_DATE_TEXT\"('2026-12-15')"))
                    && nls.next());
        EXPECT_EQ(nls.value(0).toString(), QStringLiteral("15/12/2026")) << "language settings of the session";
        // Drops the statement before Close(); a live query would still hold on to the connection.
        nls = QSqlQuery();
        dataModule->Database1->Close();
    }
}

TEST_F(StandAloneConnectionTest, WrongRolePasswordAbortsTheConnectionWithoutShowingThePassword)
{
    // Must go before the new object is made. A plain assignment would build the new settings first
    // and destroy the old ones afterwards, and that destructor would put the earlier value back
    // over the new path.
    settings.reset();
    const QByteArray wrong = "WRONGPASSWORD0000000000000000";
    // On the server a login that is not granted the role cannot take it.
    const QByteArray user = onServer() ? "zariz_outsider" : login();
    // A file of its own: QSettings caches an ini file by path and may not see a rewrite of the
    // same size within the same second, which would hand back the right password.
    settings = std::make_unique<SettingsFile>(dir.file(QStringLiteral("zariz-wrong-role.ini")),
                                              "[Database]\nServerName=" + location().toUtf8() + "\nUserName=" + user
                                                  + "\nRolePassword=" + wrong + "\n");
    // Destroys the old module before its successor is built, so the two never exist side by side.
    dataModule.reset();
    dataModule = std::make_unique<TDataModule_Library>(nullptr, dir.path());
    try {
        dataModule->Database1->Open();
        // ADD_FAILURE does not return as FAIL would, so the check of Connected() at the end still
        // runs.
        ADD_FAILURE() << "connected without the role";
    } catch (const EDatabaseError& error) {
        // The driver's error text may quote its input, so the message is searched for the password
        // that was tried.
        EXPECT_FALSE(error.message().contains(QString::fromLatin1(wrong))) << error.message().toStdString();
    }
    EXPECT_FALSE(dataModule->Database1->Connected());
}

TEST_F(StandAloneConnectionTest, SetEmpresaSelectsTheCompanyOfTheSessionItRunsOn)
{
    // The module now works on the fixture's session, which is why the company is read back under
    // connectionName and not ownConnection().
    dataModule->Database1->SetHandle(handle);
    dataModule->SetEmpresa(7);
    qint64 company = 0;
    EXPECT_TRUE(hostdb::HostDatabase::currentCompany(connectionName, &company));
    EXPECT_EQ(company, 7);
}

// ---------------------------------------------------------------- localizer

QString buttonText(QDialogButtonBox::StandardButton which)
{
    // A new box for each call, so that its texts are looked up with the translations installed at
    // that moment.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Without the shortcut mark "&OK" and "OK" compare equal, whichever of them Qt used.
    return box.button(which)->text().remove(QLatin1Char('&'));
}

// Three languages mixed with lines a reader must cope with: both comment signs, blanks around "=",
// a line without "=" and one without a key. The third language has no OK, and the second is the
// one expected to be used.
constexpr const char* kLocalizerFile =
    "; translations of Qt's standard texts\n"
    "[English]\n"
    "OK=Okay\n"
    "[Português]\n"
    "# Qt writes some texts with a shortcut mark\n"
    "OK = Confirmar\n"
    "&OK=&Confirmar\n"
    "Cancel=Cancelar\n"
    "&Cancel=&Cancelar\n"
    "not a translation\n"
    "=no key\n"
    "[Español]\n"
    "Cancel=Cancelar (es)\n";

TEST(LocalizerTest, TranslatesQtsOwnTextsFromTheSecondLanguageOfTheFileBesideTheHost)
{
    TempDir hostFolder;
    // Taken before the module exists, to compare with once it is gone.
    const QString builtInOk = buttonText(QDialogButtonBox::Ok);
    writeFile(hostFolder.file(QStringLiteral("traducaodevexpress.ini")), kLocalizerFile);
    {
        // The inner block ends the module's life before the last check.
        TDataModule_Library dataModule(nullptr, hostFolder.path());
        EXPECT_TRUE(dataModule.cxLocalizer->active());
        EXPECT_EQ(dataModule.cxLocalizer->languages(),
                  (QStringList{"English", "Português", "Español"}));
        // The index counts from 0, so 1 is [Português].
        EXPECT_EQ(dataModule.cxLocalizer->languageIndex(), 1);
        EXPECT_EQ(buttonText(QDialogButtonBox::Ok), QStringLiteral("Confirmar"));
        EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    }
    EXPECT_EQ(buttonText(QDialogButtonBox::Ok), builtInOk) << "the localizer leaves with the data module";
}

TEST(LocalizerTest, MissingOrOneLanguageFileLeavesQtsBuiltInTexts)
{
    const QString builtInOk = buttonText(QDialogButtonBox::Ok);
    TempDir hostFolder;
    {
        TDataModule_Library dataModule(nullptr, hostFolder.path());
        EXPECT_FALSE(dataModule.cxLocalizer->active());
        EXPECT_EQ(buttonText(QDialogButtonBox::Ok), builtInOk);
    }
    // Written only after the first module is gone; the next one has to look for the file again.
    writeFile(hostFolder.file(QStringLiteral("traducaodevexpress.ini")), "[English]\nOK=Okay\n");
    TDataModule_Library dataModule(nullptr, hostFolder.path());
    EXPECT_FALSE(dataModule.cxLocalizer->active()) << "the file has no second language";
    EXPECT_EQ(buttonText(QDialogButtonBox::Ok), builtInOk);
}

// ---------------------------------------------------------------- languages


TEST(LanguageDispatcherTest, TheDataModulesDispatcherIsTheOneFormsFollow)
{
    TempDir hostFolder;
    TDataModule_Library dataModule(nullptr, hostFolder.path());
    LanguageDispatcher& dispatcher = *dataModule.siLangDispatcher_Main;
    // Forms ask main() for their dispatcher, so it has to be this very object and not an equal
    // one.
    EXPECT_EQ(LanguageDispatcher::main(), &dispatcher);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(dataModule.activeLanguage(), 3);
    // Languages run from 1 to 3: 0 and 4 lie just outside, -2 further below.
    for (int invalid : {0, 4, -2}) {
        // Moves away from 1 first. Otherwise a call that was merely ignored would look the same as
        // the fall back to 1.
        dispatcher.SetActiveLanguage(2);
        dispatcher.SetActiveLanguage(invalid);
        EXPECT_EQ(dispatcher.ActiveLanguage(), 1) << invalid;
    }
}

} // namespace
