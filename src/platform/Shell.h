#pragma once
// Starting other programs: the desktop's opener for documents, and a program
// run with administrator rights. Arguments always travel as a list, never
// through a command interpreter.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Names a program that replaces the desktop opener; it gets the document's
// path as its one argument.
inline constexpr char kOpenCommandVariable[] = "ANTEMORTEM_OPEN_COMMAND";
// Names a program that replaces pkexec; it gets the program to run and that
// program's arguments (for example "env" runs them directly).
inline constexpr char kElevateCommandVariable[] = "ANTEMORTEM_ELEVATE_COMMAND";

// Hands a document to the desktop opener (xdg-open) with its absolute path,
// without waiting. Returns whether the opener could be started.
bool openDocument(const QString& path);

struct ElevatedRun {
    // False when the program could not be started or the user refused the
    // elevation (pkexec ends with 126 or 127 then, as launchers like env do
    // when they cannot start the program).
    bool started = false;
    // The program's exit code, when its end was seen.
    std::optional<int> exitCode;
};

// Runs a program with administrator rights through pkexec and waits until it
// ends or the application terminates, processing pending events meanwhile.
// When the common data folder is replaced by its variable, the elevated
// program gets the same setting (pkexec clears the environment).
ElevatedRun runElevated(const QString& program, const QStringList& arguments);

// The command line runElevated starts: the launcher, then the program and its
// arguments (with the common data setting passed on through env when pkexec
// launches).
QStringList elevationCommand(const QString& program, const QStringList& arguments);

} // namespace platform
