#include "SecretRedaction.h"

#include <QRegularExpression>
#include <algorithm>

#include "data/DataModuleLibrary.h"
#include "data/StandAloneSettings.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"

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

QString redactSecrets(const QString& text, const QStringList& secrets)
{
    const QString hidden = QString::fromLatin1(kHiddenValue);
    // Longer values first, so that a value containing a shorter one is
    // hidden whole.
    QStringList byLength = secrets;
    byLength.removeAll(QString());
    std::sort(byLength.begin(), byLength.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString& secret : byLength)
        out.replace(secret, hidden);

    static const QRegularExpression assignment(QStringLiteral("(PASSWORD\\w*[ \\t]*=[ \\t]*)[^\\r\\n;]+"),
                                               QRegularExpression::CaseInsensitiveOption);
    out.replace(assignment, QStringLiteral("\\1") + hidden);
    return out;
}

QString redactSecrets(const QString& text)
{
    return redactSecrets(text, knownSecrets());
}

QString messageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace errors
