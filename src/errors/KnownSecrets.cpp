// The passwords the module holds: its database component's and the
// stand-alone connection's.
#include "SecretRedaction.h"

#include "data/DataModuleLibrary.h"
#include "data/StandAloneSettings.h"
#include "datalayer/Database.h"

namespace errors {

namespace {

const QString& passwordMark()
{
    static const QString mark = QStringLiteral("PASSWORD");
    return mark;
}

void addSecret(QStringList& secrets, const QString& value)
{
    if (!value.isEmpty() && !secrets.contains(value))
        secrets << value;
}

} // namespace

QStringList knownSecrets()
{
    QStringList secrets;
    if (DataModule_Library) {
        for (const QString& line : DataModule_Library->Database1->Params()) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0 && line.left(equals).contains(passwordMark(), Qt::CaseInsensitive))
                addSecret(secrets, line.mid(equals + 1));
        }
    }
    const StandAloneSettings settings = StandAloneSettings::load();
    addSecret(secrets, settings.password);
    addSecret(secrets, settings.rolePassword);
    return secrets;
}

QString redactSecrets(const QString& text)
{
    return redactSecrets(text, knownSecrets());
}

} // namespace errors
