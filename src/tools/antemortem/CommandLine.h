#pragma once
// Shared pieces of the antemortem command's subcommands.
#include <QCommandLineParser>
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace cli {

// A bad argument: the command prints the message and exits with code 2. An
// option the command does not know (or one without its value) also shows the
// command's usage.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message, bool showUsage = false)
        : std::runtime_error(message.toStdString()), text(message), withUsage(showUsage)
    {
    }
    QString text;
    bool withUsage;
};

// Parses the command's options; an unknown option or a missing value throws a
// UsageError that shows the usage.
void parseOptions(QCommandLineParser& parser, const QStringList& arguments);

enum ExitCode { Ok = 0, NothingToPrint = 1, BadArguments = 2, DatabaseOrFileError = 3 };

// Strict readers for option values; each throws UsageError with a clear text.
QDate parseIsoDate(const QString& option, const QString& value);
int parseInt(const QString& option, const QString& value, int min, int max);
quint64 parseSeed(const QString& value);

// The usage of every command ("antemortem --help"), and of one command
// ("antemortem COMMAND --help"; empty for a command that does not exist).
QString programUsage();
QString commandUsage(const QString& command);
// Whether the arguments after the command ask for its help (--help or -h
// before a "--" that ends the options).
bool asksForHelp(const QStringList& argumentsAfterCommand);

void printLine(const QString& text);
// Prints a message on standard error, with the passwords of the program's
// arguments hidden (see hideArgumentSecrets).
void printError(const QString& text);

// The passwords the arguments carry (a database address that holds one is
// refused, and the refusal, or any later message naming the address, must
// not repeat it): printError hides them from here on.
void hideArgumentSecrets(const QStringList& arguments);

} // namespace cli
