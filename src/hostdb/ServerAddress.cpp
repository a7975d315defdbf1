/*
 * Recognises server addresses, splits them into libpq settings and prepares them for messages.
 * Parsing is left to libpq, reached through the table of functions that libpq() returns, so an
 * address is read by libpq's own rules. Both the parse error and the displayed address pass
 * through the same redaction, which is fed with the secrets found in the original address.
 */
#include "ServerAddress.h"
#include "LibPq.h"

#include <memory>

#include "datalayer/Exceptions.h"
#include "errors/SecretRedaction.h"

namespace hostdb {

bool isServerAddress(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::vector<std::pair<QString, QString>> serverSettings(const QString& url)
{
    char* error = nullptr;
    const QByteArray text = url.toUtf8();
    const LibPq& pq = libpq();
    // The unique_ptr frees libpq's array on each way out, including the throw for a password.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(pq.conninfoParse(text.constData(), &error),
                                                                        pq.conninfoFree);
    if (!options) {
        // libpq quotes the token it could not read, which may be the password.
        const QString why = error ? errors::redactAddressSecrets(QString::fromUtf8(error).trimmed(), errors::addressSecrets(url))
                                  : QStringLiteral("out of memory");
        // The message was copied into why above, so libpq's buffer can go before the throw.
        pq.freemem(error);
        throw EDatabaseError(QStringLiteral("Not a valid PostgreSQL address: %1").arg(why));
    }
    std::vector<std::pair<QString, QString>> settings;
    // The array ends with an entry whose keyword is null; an option the address does not give has
    // a null value.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString keyword = QString::fromUtf8(o->keyword);
        if (keyword == QLatin1String("password"))
            throw EDatabaseError(QStringLiteral("A database address must not hold a password (others can read it): "
                                                "give it in PGPASSWORD or ~/.pgpass."));
        settings.emplace_back(keyword, QString::fromUtf8(o->val));
    }
    return settings;
}

QString displayAddress(const QString& location)
{
    QString shown = location;
    if (isServerAddress(location)) {
        const int scheme = location.indexOf(QLatin1String("://"));
        int end = location.indexOf(QLatin1Char('/'), scheme + 3);
        if (end < 0)
            end = location.size();
        const int at = location.lastIndexOf(QLatin1Char('@'), end - 1);
        const int colon = location.indexOf(QLatin1Char(':'), scheme + 3);
        // user:secret@host -> user@host
        if (at > scheme && colon > 0 && colon < at)
            shown = location.left(colon) + location.mid(at);
    }
    // What is left of a password (a "password=" parameter or keyword) is
    // hidden wherever it stands.
    return errors::redactAddressSecrets(shown, errors::addressSecrets(location));
}

} // namespace hostdb
