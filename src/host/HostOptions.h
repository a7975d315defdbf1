#pragma once
// The host program's command line:
//   zariz-host --db DIR|URL [--company N] [--language 1|2|3] [--report modal|modeless]
//              [--preview YYYY-MM-DD]
//              [--export YYYY-MM-DD]
//   zariz-host --ask-db [options]   (the folder is chosen in a dialog: the menu entry)
//   zariz-host --help | --version
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace host {

// A start-up failure: the message goes to standard error, the code is the
// program's exit code.
class StartupError : public std::runtime_error {
public:
    StartupError(const QString& message, int exitCode)
        : std::runtime_error(message.toStdString()), message_(message), exitCode_(exitCode) {}
    const QString& message() const { return message_; }
    int exitCode() const { return exitCode_; }

private:
    QString message_;
    int exitCode_;
};

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// How the report window is opened: waiting for it, or in a window of its own.
enum class ReportMode { Modal, Modeless };

struct HostOptions {
    bool help = false;        // print the usage and stop
    bool version = false;     // print the version and stop
    bool askDatabase = false; // no --db: the host database folder is chosen in a dialog
    QString databaseFolder;
    std::optional<qint64> company; // none: the host database's first company
    int language = 1;
    std::optional<ReportMode> report; // opened right after start-up
    std::optional<QDate> preview;     // notice of that date previewed right after start-up
    std::optional<QDate> exportDate;  // the export dialog for that date, right after start-up

    // Parses the arguments (the program name first); throws StartupError
    // with ExitUsage for bad ones.
    static HostOptions parse(const QStringList& arguments);
    static QString usage();
};

} // namespace host
