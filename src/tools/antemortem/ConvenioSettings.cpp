/*
 * Collects three API credentials, each from its environment variable or else from an INI file. The
 * file is checked and opened first, and one loop over a small table then fills the members of the
 * result.
 */
#include "ConvenioSettings.h"

#include <QFileInfo>
#include <QSettings>

#include "datalayer/Exceptions.h"

namespace cli {

services::json::ConvenioCredentials readConvenioCredentials(const QString& settingsFile)
{
    // Ties a variable and an INI key to the member they fill, so a further credential needs only
    // another row.
    struct Source {
        const char* variable;
        const char* key;
        QString services::json::ConvenioCredentials::*value;
    };
    const Source sources[] = {
        {"ANTEMORTEM_CONVENIO_API_ID", "Convenio/ApiId", &services::json::ConvenioCredentials::apiId},
        {"ANTEMORTEM_CONVENIO_API_KEY", "Convenio/ApiKey", &services::json::ConvenioCredentials::apiKey},
        {"ANTEMORTEM_CONVENIO_API_SECRET", "Convenio/ApiSecret", &services::json::ConvenioCredentials::apiSecret},
    };
    std::unique_ptr<QSettings> file;
    if (!settingsFile.isEmpty()) {
        // Tested beforehand because QSettings treats a file that does not exist as empty and
        // reports no error.
        if (!QFileInfo(settingsFile).isFile() || !QFileInfo(settingsFile).isReadable())
            throw Exception(QStringLiteral("Cannot read the settings file %1.").arg(settingsFile));
        file = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
        if (file->status() != QSettings::NoError)
            throw Exception(QStringLiteral("The settings file %1 is not a valid INI file.").arg(settingsFile));
    }
    services::json::ConvenioCredentials credentials;
    for (const Source& source : sources) {
        // The choice is made value by value, so the id may come from the environment and the key
        // from the file. A variable set to an empty text counts as unset. A value found in neither
        // place stays empty without an error.
        QString value = qEnvironmentVariable(source.variable);
        if (value.isEmpty() && file)
            value = file->value(QString::fromLatin1(source.key)).toString();
        credentials.*source.value = value;
    }
    return credentials;
}

} // namespace cli
