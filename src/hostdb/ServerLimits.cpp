#include "ServerLimits.h"

#include <QtGlobal>
#include <algorithm>

#include "datalayer/Exceptions.h"

namespace hostdb {

namespace {

int secondsFromEnvironment(const char* variable, int fallback)
{
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1)
        throw EDatabaseError(QStringLiteral("%1: '%2' is not a number of seconds (1 or more).")
                                 .arg(QLatin1String(variable), text));
    return seconds;
}

} // namespace

ServerLimits ServerLimits::fromEnvironment()
{
    ServerLimits limits;
    limits.lockSeconds = secondsFromEnvironment("ANTEMORTEM_PG_LOCK_TIMEOUT", kDefaultLockSeconds);
    limits.statementSeconds = secondsFromEnvironment("ANTEMORTEM_PG_STATEMENT_TIMEOUT", kDefaultStatementSeconds);
    return limits;
}

std::vector<std::pair<QString, QString>> withConnectionLimits(std::vector<std::pair<QString, QString>> settings,
                                                              const ServerLimits& limits)
{
    const auto find = [&settings](const char* key) {
        return std::find_if(settings.begin(), settings.end(),
                            [key](const auto& setting) { return setting.first == QLatin1String(key); });
    };
    const auto timeout = find("connect_timeout");
    if (timeout == settings.end()) {
        settings.emplace_back(QStringLiteral("connect_timeout"), QString::number(ServerLimits::kDefaultConnectSeconds));
    } else {
        bool ok = false;
        const int seconds = timeout->second.trimmed().toInt(&ok);
        if (!ok || seconds <= 0)
            timeout->second = QString::number(ServerLimits::kDefaultConnectSeconds);
        else if (seconds < ServerLimits::kMinConnectSeconds)
            timeout->second = QString::number(ServerLimits::kMinConnectSeconds);
    }
    // A dead server or a broken network is noticed within about a minute of
    // silence (on TCP connections; a Unix socket knows at once).
    for (const auto& [key, value] : {std::pair{"keepalives", "1"}, std::pair{"keepalives_idle", "30"},
                                     std::pair{"keepalives_interval", "10"}, std::pair{"keepalives_count", "3"}})
        if (find(key) == settings.end())
            settings.emplace_back(QString::fromLatin1(key), QString::fromLatin1(value));
    // The report's sorts and hash tables of a big day fit in memory: with
    // the server's default (4MB) they spill to disk, and a hash join over
    // orders without an owner splits its batches over and over. JIT
    // compiling costs a report more than it saves.
    const QString ours = QStringLiteral("-c lock_timeout=%1s -c statement_timeout=%2s -c work_mem=%3 -c jit=off")
                             .arg(limits.lockSeconds)
                             .arg(limits.statementSeconds)
                             .arg(QLatin1String(ServerLimits::kWorkMem));
    const QString strings = QStringLiteral("-c standard_conforming_strings=on");
    if (const auto options = find("options"); options != settings.end())
        options->second = ours + QLatin1Char(' ') + options->second + QLatin1Char(' ') + strings;
    else
        settings.emplace_back(QStringLiteral("options"), ours + QLatin1Char(' ') + strings);
    return settings;
}

} // namespace hostdb
