// A stand-in for the opener and the elevation launcher in tests. It writes
// the arguments it got, separated by NUL characters, to the file named by
// RECORDER_LOG (written under a temporary name and then moved into place, so
// a reader never sees half of it). With RECORDER_EXIT it then ends with that
// code; otherwise it runs its arguments as a program (as env does) and ends
// with that program's code, or 127 when it cannot start it. RECORDER_DELAY_MS
// makes it wait first.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    arguments.removeFirst();

    const int delay = qEnvironmentVariableIntValue("RECORDER_DELAY_MS");
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));

    const QString logFile = qEnvironmentVariable("RECORDER_LOG");
    if (!logFile.isEmpty()) {
        QFile log(logFile + QStringLiteral(".part"));
        if (log.open(QIODevice::WriteOnly)) {
            for (const QString& argument : arguments)
                log.write(QFile::encodeName(argument) + '\0');
            log.close();
            QFile::remove(logFile);
            log.rename(logFile);
        }
    }

    if (qEnvironmentVariableIsSet("RECORDER_EXIT"))
        return qEnvironmentVariableIntValue("RECORDER_EXIT");
    if (arguments.isEmpty())
        return 0;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(arguments.takeFirst(), arguments);
    if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit)
        return 127;
    return program.exitCode();
}
