#include "SecretRedaction.h"

#include <QRegularExpression>
#include <algorithm>

#include "datalayer/Exceptions.h"

namespace errors {

namespace {

// "scheme://user:password@host": the password runs from the user's ':' to
// the last '@' before the path or a blank.
QString hideUserInformation(QString text)
{
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s/?#@:]*:)[^\\s/]*@"));
    text.replace(userInfo, QStringLiteral("\\1") + QString::fromLatin1(kHiddenValue) + QLatin1Char('@'));
    return text;
}

} // namespace

QString redactAddressSecrets(const QString& text, const QStringList& secrets)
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

    return hideUserInformation(out);
}

QString redactSecrets(const QString& text, const QStringList& secrets)
{
    const QString hidden = QString::fromLatin1(kHiddenValue);
    QString out = redactAddressSecrets(text, secrets);

    // Any letter may follow the keyword ("PASSWORDÉ=..."), not only ASCII ones.
    static const QRegularExpression assignment(QStringLiteral("(PASSWORD\\w*[ \\t]*=[ \\t]*)[^\\r\\n;]+"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::UseUnicodePropertiesOption);
    // A value hidden up to its ';' may join what stood before it and what
    // follows into a new "scheme://user:...@": the address rule runs again
    // until neither rule changes the text (each only puts marks in).
    for (int pass = 0; pass < 8; ++pass) {
        const QString before = out;
        out.replace(assignment, QStringLiteral("\\1") + hidden);
        out = hideUserInformation(out);
        if (out == before)
            break;
    }
    return out;
}

namespace {

void addSecret(QStringList& found, const QString& raw)
{
    if (raw.isEmpty())
        return;
    if (!found.contains(raw))
        found << raw;
    // Decoded as libpq decodes it, when it can be.
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (!raw.contains(QLatin1Char('%')) || raw.contains(badEscape))
        return;
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
    if (!decoded.isEmpty() && !found.contains(decoded))
        found << decoded;
}

// The value of a keyword string's "password = value": up to the next blank,
// or quoted with backslash escapes (added as written and unquoted).
void addKeywordValues(QStringList& found, const QString& text)
{
    static const QRegularExpression keyword(QStringLiteral("(?:^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|\\S*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = keyword.globalMatch(text); it.hasNext();) {
        const QString value = it.next().captured(1);
        if (!value.startsWith(QLatin1Char('\''))) {
            addSecret(found, value);
            continue;
        }
        const QString inner = value.mid(1, value.endsWith(QLatin1Char('\'')) && value.size() > 1 ? value.size() - 2 : -1);
        addSecret(found, inner);
        QString unescaped;
        for (qsizetype i = 0; i < inner.size(); ++i)
            unescaped += inner[i] == QLatin1Char('\\') && i + 1 < inner.size() ? inner[++i] : inner[i];
        addSecret(found, unescaped);
    }
}

} // namespace

QStringList addressSecrets(const QString& address)
{
    QStringList found;
    addKeywordValues(found, address);
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme <= 0)
        return found;
    const qsizetype start = scheme + 3;
    qsizetype end = address.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = address.size();
    const QString authority = address.mid(start, end - start);
    // The password runs from the user's ':' to the last '@' (it may hold an
    // '@' of its own).
    const qsizetype colon = authority.indexOf(QLatin1Char(':'));
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (colon >= 0 && at > colon)
        addSecret(found, authority.mid(colon + 1, at - colon - 1));
    const qsizetype query = address.indexOf(QLatin1Char('?'), start);
    if (query >= 0)
        for (const QString& parameter : address.mid(query + 1).split(QLatin1Char('&'))) {
            const qsizetype equals = parameter.indexOf(QLatin1Char('='));
            if (equals > 0 && parameter.left(equals).trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
                addSecret(found, parameter.mid(equals + 1));
        }
    return found;
}

QString messageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace errors
