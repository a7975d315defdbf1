#include "ServerAddress.h"
#include "LibPq.h"

#include <memory>

#include "datalayer/Exceptions.h"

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
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(pq.conninfoParse(text.constData(), &error),
                                                                        pq.conninfoFree);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        pq.freemem(error);
        throw EDatabaseError(QStringLiteral("Not a valid PostgreSQL address: %1").arg(why));
    }
    std::vector<std::pair<QString, QString>> settings;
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
    if (!isServerAddress(location))
        return location;
    const int at = location.indexOf(QLatin1Char('@'));
    const int scheme = location.indexOf(QLatin1String("://"));
    const int colon = location.indexOf(QLatin1Char(':'), scheme + 3);
    // user:secret@host -> user@host
    if (at > 0 && colon > 0 && colon < at)
        return location.left(colon) + location.mid(at);
    return location;
}

} // namespace hostdb
