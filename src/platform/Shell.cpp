/*
 * Starts programs from argument lists. openDocument() detaches the opener and forgets it, while
 * runElevated() spawns the command built by elevationCommand() and polls for its end, so that the
 * application keeps handling events. An environment variable can replace either launcher.
 */
#include "Shell.h"
#include "Application.h"
#include "CommonDataFolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

QString configuredProgram(const char* variable, const QString& fallback)
{
    // A variable set to an empty string counts as unset.
    const QString configured = qEnvironmentVariable(variable);
    return configured.isEmpty() ? fallback : configured;
}

// Exit codes with which pkexec reports a dismissed or refused authorisation,
// and env and shells report a program they could not start.
bool launcherRefused(int exitCode)
{
    return exitCode == 126 || exitCode == 127;
}

std::optional<pid_t> spawn(const QStringList& command)
{
    std::vector<QByteArray> storage;
    storage.reserve(static_cast<size_t>(command.size()));
    for (const QString& part : command)
        storage.push_back(QFile::encodeName(part));
    // Pointers are taken only once storage is complete, and storage must outlive the spawn call
    // because argv points into its byte arrays. The list needs at least one entry, as argv.front()
    // names the program.
    std::vector<char*> argv;
    for (QByteArray& part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The result is itself the error number, so errno is not consulted. On success the caller has
    // to wait for the child.
    if (::posix_spawnp(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

} // namespace

bool openDocument(const QString& path)
{
    const QString opener = configuredProgram(kOpenCommandVariable, QStringLiteral("xdg-open"));
    return QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()});
}

QStringList elevationCommand(const QString& program, const QStringList& arguments)
{
    const QString override = qEnvironmentVariable(kElevateCommandVariable);
    QStringList command{override.isEmpty() ? QStringLiteral("pkexec") : override};
    const QString commonData = qEnvironmentVariable(kCommonDataDirVariable);
    // A replacement launcher gets no env step, so its command is just launcher, program and
    // arguments. With pkexec and the folder /data, the command begins pkexec /usr/bin/env, then
    // the variable's name with =/data, then the program.
    if (override.isEmpty() && !commonData.isEmpty())
        command << QStringLiteral("/usr/bin/env")
                << QStringLiteral("%1=%2").arg(QLatin1String(kCommonDataDirVariable), commonData);
    command << program << arguments;
    return command;
}

ElevatedRun runElevated(const QString& program, const QStringList& arguments)
{
    ElevatedRun run;
    const auto pid = spawn(elevationCommand(program, arguments));
    if (!pid)
        return run;
    run.started = true;

    Application& application = Application::instance();
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(*pid, &status, WNOHANG);
        if (ended == *pid) {
            // An end by signal is reported as 128 plus its number, so signal 9 gives 137.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (ended < 0 && errno != EINTR)
            break; // the exit code cannot be read: stop waiting
        // Checked after waitpid, so an end already reached is still recorded. Otherwise the child
        // keeps running and exitCode stays empty.
        if (application.terminated())
            break;
        application.processMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // exitCode keeps its 126 or 127 even though started turns false.
    if (run.exitCode && launcherRefused(*run.exitCode))
        run.started = false;
    return run;
}

} // namespace platform
