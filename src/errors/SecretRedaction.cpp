#include "SecretRedaction.h"

#include <QRegularExpression>
#include <algorithm>

#include "datalayer/Exceptions.h"

namespace errors {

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

    // Any letter may follow the keyword ("PASSWORDÉ=..."), not only ASCII ones.
    static const QRegularExpression assignment(QStringLiteral("(PASSWORD\\w*[ \\t]*=[ \\t]*)[^\\r\\n;]+"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::UseUnicodePropertiesOption);
    out.replace(assignment, QStringLiteral("\\1") + hidden);
    return out;
}

QString messageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace errors
