/*
 * Holds what the subcommands share: strict readers for option values, the usage texts, and output
 * to the two standard streams. The readers and parseOptions report a bad argument by throwing
 * UsageError and print nothing themselves. The usage texts are built from one table of commands.
 * printError filters its text through a list of secrets that hideArgumentSecrets fills, so that
 * call has to come before the first message that might repeat an argument.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>

#include "errors/SecretRedaction.h"

namespace cli {

// Both tests are needed. The pattern insists on the full shape, so 2026-2-3 is refused, and
// isValid refuses days that do not exist, such as 2026-02-30.
QDate parseIsoDate(const QString& option, const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (!pattern.match(value).hasMatch() || !date.isValid())
        throw UsageError(QStringLiteral("--%1: '%2' is not a valid date (expected YYYY-MM-DD).").arg(option, value));
    return date;
}

// Both bounds are inclusive. The value is read as 64 bits and compared before it is narrowed, so
// 3000000000 is refused as out of range and cannot wrap into a negative int.
int parseInt(const QString& option, const QString& value, int min, int max)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok || n < min || n > max)
        throw UsageError(QStringLiteral("--%1: '%2' is not a whole number from %3 to %4.")
                             .arg(option, value).arg(min).arg(max));
    return static_cast<int>(n);
}

// Takes the whole unsigned 64-bit range, up to 18446744073709551615; a sign as in -1, an empty
// text or a larger number is refused.
quint64 parseSeed(const QString& value)
{
    bool ok = false;
    const quint64 n = value.toULongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--seed: '%1' is not a non-negative whole number.").arg(value));
    return n;
}

namespace {

// A function-local static is built on first use, so the list exists whichever of
// hideArgumentSecrets and printError runs first.
QStringList& argumentSecrets()
{
    static QStringList secrets;
    return secrets;
}

struct CommandUsage {
    const char* name;
    const char* synopsis; // after "antemortem "
};

// programUsage lists the rows in this order and commandUsage finds one by exact name; a command
// without a row here has no help text. Both read the texts as Latin-1.
constexpr CommandUsage kCommands[] = {
    {"demo-db", "demo-db --out DIR|URL [--date YYYY-MM-DD] [--days N] [--lots-per-day N] [--seed S]\n"
                "          [--inconsistencies N] [--force]"},
    {"rows", "rows --db DIR|URL --date YYYY-MM-DD [--company N] [--order lot|sequence]"},
    {"report", "report --db DIR|URL --date YYYY-MM-DD [--company N] [--order lot|sequence]\n"
               "         [--hide-travel-time] [--front FILE] [--back FILE] [--out FILE]"},
    {"export", "export --db DIR --date YYYY-MM-DD [--company N] [--order lot|sequence] --xlsx FILE"},
    {"bindings", "bindings [--json | --wsdl INTERFACE [--endpoint URL]]"},
    {"soap", "soap call INTERFACE OPERATION --endpoint URL [--params FILE.json] [--timeout MS]"},
    {"boleto-json", "boleto-json --db DIR --sql FILE [--list Titulo|Impressao|Cedente|Conta|Convenio]\n"
                    "              [--settings FILE]"},
};

const char* kExitCodes =
    "exit codes: 0 done, 1 nothing to print, 2 bad arguments, 3 database, file or service error";

} // namespace

QString programUsage()
{
    QString text = QStringLiteral("usage: antemortem COMMAND [options]\n"
                                  "       antemortem COMMAND --help\n"
                                  "       antemortem --help | --version\n"
                                  "commands:\n");
    for (const CommandUsage& c : kCommands)
        text += QStringLiteral("  ") + QString::fromLatin1(c.synopsis) + QLatin1Char('\n');
    return text + QString::fromLatin1(kExitCodes) + QStringLiteral("\nSee antemortem(1) for every option.");
}

QString commandUsage(const QString& command)
{
    for (const CommandUsage& c : kCommands)
        if (command == QLatin1String(c.name))
            return QStringLiteral("usage: antemortem ") + QString::fromLatin1(c.synopsis) + QLatin1Char('\n')
                   + QString::fromLatin1(kExitCodes);
    return {};
}

// Looks at the arguments as plain text, without a parser. In "rows -- --help" the "--" comes
// first, so the answer is false.
bool asksForHelp(const QStringList& argumentsAfterCommand)
{
    for (const QString& argument : argumentsAfterCommand) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

// parse() only reports a failure, whereas QCommandLineParser::process() would print the error and
// exit the program itself, bypassing the caller's handling of UsageError.
void parseOptions(QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText(), true);
}

// Adds to the list and never clears it, so repeated calls accumulate.
void hideArgumentSecrets(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        argumentSecrets() << errors::addressSecrets(argument);
}

// Writes the text as it stands; only printError hides secrets.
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
