/*
 * Sets up the module's database component, language dispatcher and localizer, and prepares the
 * database session after each connect. The constructor fills in Database1's parameters and
 * registers the after-connect handler, which then enables the role, applies the language settings
 * and selects the company. The company travels as a parameter: it is written into the list at
 * construction and read back from the connecting database. Deployment settings are loaded at
 * construction for the log-in and again on connecting, when the role statement asks for a
 * password.
 */
#include "DataModuleLibrary.h"
#include "FormatSettings.h"
#include "IniLocalizer.h"
#include "ModuleQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "datalayer/Database.h"
#include "i18n/LanguageDispatcher.h"

// Starts null and is not set by the constructor, so creating a data module does not by itself make
// it reachable here.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Oracle driver parameters of a connection of its own, in order; the server,
// the login and its password come from the deployment settings.
struct StoredParam {
    const char* name;
    const char* value;
};
// Numbers and flags are kept as text because each entry becomes one NAME=value line; an empty
// value still gives a line, such as "SCHEMA CACHE DIR=".
constexpr StoredParam kDriverParams[] = {
    {"NET PROTOCOL", "TNS"},
    {"OPEN MODE", "READ/WRITE"},
    {"SCHEMA CACHE SIZE", "8"},
    {"LANGDRIVER", "BLLT1PT0"},
    {"SQLQRYMODE", "SERVER"},
    {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
    {"SCHEMA CACHE TIME", "-1"},
    {"MAX ROWS", "-1"},
    {"BATCH COUNT", "200"},
    {"ENABLE SCHEMA CACHE", "FALSE"},
    {"SCHEMA CACHE DIR", ""},
    {"ENABLE BCD", "FALSE"},
    {"ENABLE INTEGERS", "FALSE"},
    {"LIST SYNONYMS", "NONE"},
    {"ROWSET SIZE", "20"},
    {"BLOBS TO CACHE", "6144"},
    {"BLOB SIZE", "8192"},
};
// The engine driver of the host database (the Oracle server in the original system).
constexpr const char* kDriverName = "ORACLE";
// Shared by the code that writes the parameter and the handler that reads it back, so both must
// keep using this one key.
constexpr const char* kDefaultCompanyParam = "DEFAULT COMPANY";
constexpr double kDefaultCompany = 1;
constexpr int kLocalizerLanguageIndex = 1;

QString line(const char* name, const QString& value)
{
    return QString::fromLatin1(name) + QLatin1Char('=') + value;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : TDataModule_Library(owner, QCoreApplication::applicationDirPath())
{
}

// The components take this object as their parent, so Qt deletes them with it and no destructor
// has to.
TDataModule_Library::TDataModule_Library(QObject* owner, const QString& hostFolder)
    : QObject(owner),
      siLangDispatcher_Main(new LanguageDispatcher(this)),
      Database1(new TDatabase(this)),
      cxLocalizer(new IniLocalizer(this)),
      hostFolder_(hostFolder)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    siLangDispatcher_Main->makeMain(); // the module's forms link to this one
    Database1->setObjectName(QStringLiteral("Database1"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));

    Database1->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
    Database1->SetDriverName(QString::fromLatin1(kDriverName));
    Database1->SetLoginPrompt(false);
    Database1->SetSessionName(QString::fromLatin1(DbEngine::kDefaultSession));
    Database1->SetParams(storedParams(StandAloneSettings::load()));
    Database1->SetAfterConnect([this](TDatabase& sender) { Database1AfterConnect(sender); });

    DataModuleCreate();
}

QStringList TDataModule_Library::storedParams(const StandAloneSettings& settings)
{
    QStringList params{line("SERVER NAME", settings.serverName)};
    for (const StoredParam& p : kDriverParams)
        params << line(p.name, QString::fromLatin1(p.value));
    params << line("USER NAME", settings.userName);
    // The log-in's password reaches only the driver that logs in with it.
    params << line("PASSWORD", settings.password);
    // QString::number turns 1.0 into "1", so the entry reads "DEFAULT COMPANY=1".
    params << line(kDefaultCompanyParam, QString::number(kDefaultCompany));
    return params;
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(hostFolder_).filePath(QString::fromLatin1(IniLocalizer::kFileName));
    if (!QFileInfo(path).isFile())
        return;
    // The localizer is switched on only when the file loads and then accepts the language index,
    // which must come in that order; a failure of either is silent and leaves it off.
    if (cxLocalizer->loadFromFile(path) && cxLocalizer->setLanguageIndex(kLocalizerLanguageIndex))
        cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(TDatabase& Sender)
{
    {
        // Each statement has its own block, so its query is destroyed before the next step begins.
        ModuleQuery role;
        role.setStatement(QStringLiteral("DataModule.EnableRole"));
        // A server that grants the role to the log-in itself (PostgreSQL) takes
        // no password for it: the statement then has no marker to fill.
        if (TParam* password = role->FindParam(QStringLiteral("senha")))
            password->SetAsString(StandAloneSettings::load().rolePassword);
        role->ExecSQL();
    }
    {
        ModuleQuery nls;
        nls.setStatement(QStringLiteral("DataModule.SetNlsParameters"));
        nls->ExecSQL();
    }
    double company = kDefaultCompany;
    // Setting the default again on failure means the result does not depend on what a failed parse
    // leaves in company.
    if (!moduleFormatSettings().parseDecimal(Sender.ParamValue(QString::fromLatin1(kDefaultCompanyParam)), &company))
        company = kDefaultCompany;
    SetEmpresa(company);
}

// The choice is not remembered here: after a reconnect the handler selects the parameter's company
// again, whatever was chosen in between.
void TDataModule_Library::SetEmpresa(double CodigoEmpresa)
{
    ModuleQuery q;
    q.setStatement(QStringLiteral("DataModule.SetEmpresa"));
    q->ParamByName(QStringLiteral("empresa")).SetAsFloat(CodigoEmpresa);
    q->ExecSQL();
}

int TDataModule_Library::activeLanguage() const
{
    return siLangDispatcher_Main->ActiveLanguage();
}
