/*
 * Swaps the module's database onto the host's connection in two passes: the handle is attached to
 * read the session parameters, taken off while they replace the old list, and attached again
 * before the language is set from them.
 */
#include "ConnectionHandOver.h"
#include "ExceptionHandler.h"

#include "data/DataModuleLibrary.h"
#include "data/ZarizRoutines.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "i18n/LanguageDispatcher.h"
#include "platform/Application.h"

namespace module {

namespace {
constexpr int kDefaultLanguage = 1;
}

int languageParameter(const TDatabase& database)
{
    bool ok = false;
    // With toInt filling ok, " 2 " gives 2, while an empty value or "x" falls back to 1.
    const int language = database.ParamValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : kDefaultLanguage;
}

void DBSync(hDBIDb hostDatabase)
{
    if (!DataModule_Library)
        throw Exception(QStringLiteral("The ante-mortem module's data module does not exist."));
    TDatabase& database = *DataModule_Library->Database1;

    platform::Application::instance().ownerWidget();
    installExceptionHandler();

    database.CloseDataSets();
    database.Close();
    database.SetHandle(hostDatabase);

    const QString parameters = LerParametrosSessao();

    database.SetHandle(nullptr);
    // Blank lines are dropped, so "A=1\n\nB=2" becomes two entries.
    database.SetParams(parameters.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    database.SetHandle(hostDatabase);

    // Must follow SetParams, since the language comes from the new list.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(languageParameter(database));
}

} // namespace module
