#include "CommandLine.h"

#include <QRegularExpression>
#include <cstdio>

#include "errors/SecretRedaction.h"

namespace cli {

QDate parseIsoDate(const QString& option, const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (!pattern.match(value).hasMatch() || !date.isValid())
        throw UsageError(QStringLiteral("--%1: '%2' is not a valid date (expected YYYY-MM-DD).").arg(option, value));
    return date;
}

int parseInt(const QString& option, const QString& value, int min, int max)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < min || n > max)
        throw UsageError(QStringLiteral("--%1: '%2' is not a whole number from %3 to %4.")
                             .arg(option, value).arg(min).arg(max));
    return static_cast<int>(n);
}

quint64 parseSeed(const QString& value)
{
    bool ok = false;
    const quint64 n = value.toULongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--seed: '%1' is not a non-negative whole number.").arg(value));
    return n;
}

namespace {

QStringList& argumentSecrets()
{
    static QStringList secrets;
    return secrets;
}

} // namespace

void hideArgumentSecrets(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        argumentSecrets() << errors::addressSecrets(argument);
}

void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString& text)
{
    std::fputs(errors::redactAddressSecrets(text, argumentSecrets()).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace cli
