// Starting the opener and elevated programs: the argument list reaches the
// program unchanged, the elevated run is waited for, and a refusal is told
// apart from a run.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "platform/Application.h"
#include "platform/Shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::runElevated;

// Exercises the starting of other programs against a recorder program that takes the place of the
// launcher or the opener. Environment variables choose which program is started, where it logs its
// arguments, which code it exits with and how long it delays. A test sets these, makes the
// platform call, then compares the logged arguments and the returned state with what was asked
// for. The fixture supplies launcher and log to the elevated runs; the tests outside it set up
// their own environment.
class ElevatedRunTest : public ::testing::Test {
protected:
    QString log() const { return dir.file("args"); }

    // Must stay the first data member: members are initialised in declaration order, and
    // logSetting calls log(), which reads dir.
    TempDir dir;
    ScopedEnv launcher{platform::kElevateCommandVariable, argRecorderProgram()};
    ScopedEnv logSetting{"RECORDER_LOG", log()};
};

TEST_F(ElevatedRunTest, PassesProgramAndArgumentsAsAListAndReportsTheExitCode)
{
    // A shell would split this at the spaces, end the command at the semicolon and run the
    // substitution. The empty last argument checks that empty entries are not dropped.
    const QStringList arguments{"/s", dir.file("pasta com espaço; $(touch pwned) | 'x' \"y\"/lib.so"), ""};
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("3"));
    const auto run = runElevated("/opt/bin/regsvr", arguments);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    // The recorder is the launcher here, so the program's path arrives as its first argument,
    // giving four entries: path, "/s", the file name and "".
    EXPECT_EQ(recordedArguments(log()), QStringList{"/opt/bin/regsvr"} + arguments);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST_F(ElevatedRunTest, WaitsForTheProgramWhileProcessingEvents)
{
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("0"));
    ScopedEnv delay("RECORDER_DELAY_MS", QStringLiteral("400"));
    bool eventSeen = false;
    // Nothing else in this test processes events, so the timer can fire only if runElevated does
    // so during the 400 ms wait.
    QTimer::singleShot(50, [&] { eventSeen = true; });
    QElapsedTimer clock;
    clock.start();
    const auto run = runElevated("program", {});
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(eventSeen);
}

TEST_F(ElevatedRunTest, StopsWaitingWhenTheApplicationTerminates)
{
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("0"));
    ScopedEnv delay("RECORDER_DELAY_MS", QStringLiteral("3000"));
    auto& application = platform::Application::instance();
    // Fires about 100 ms into a 3000 ms run, so returning before 2500 ms shows that the wait was
    // cut short.
    QTimer::singleShot(100, [&] { application.setTerminated(true); });
    QElapsedTimer clock;
    clock.start();
    const auto run = runElevated("program", {});
    // The flag belongs to the application object shared by the whole process, so it is cleared
    // before the checks and later tests do not start out terminated.
    application.setTerminated(false);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_TRUE(run.started);
    // The program did start but had not ended when the wait stopped, so there is no exit code to
    // report.
    EXPECT_EQ(run.exitCode, std::nullopt);
}

TEST_F(ElevatedRunTest, RefusedOrImpossibleElevationIsNotAStart)
{
    // These codes count as the launcher's own failure: pkexec returns them when authorisation is
    // dismissed or not obtained, and env when it cannot run or find the program.
    for (const char* code : {"126", "127"}) {
        SCOPED_TRACE(code);
        ScopedEnv exit("RECORDER_EXIT", QString::fromLatin1(code));
        EXPECT_FALSE(runElevated("program", {"a"}).started);
    }
    ScopedEnv missingLauncher(platform::kElevateCommandVariable, dir.file("no-such-launcher"));
    EXPECT_FALSE(runElevated("program", {"a"}).started);
}

TEST_F(ElevatedRunTest, EnvAsLauncherRunsTheProgramDirectly)
{
    // Replaces the fixture's launcher. env runs its first argument, so the recorder is now the
    // program itself and logs just "x y", without a program path before it.
    ScopedEnv direct(platform::kElevateCommandVariable, QStringLiteral("env"));
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("0"));
    const auto run = runElevated(argRecorderProgram(), {"x y"});
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(recordedArguments(log()), QStringList{"x y"});
    // env itself starts but exits with 127 for a program it cannot find, which must read as not
    // started.
    EXPECT_FALSE(runElevated(dir.file("no-such-program"), {}).started);
}

TEST(ElevationCommand, PkexecByDefaultPassingOnTheCommonDataSetting)
{
    // In the first two fields nullopt leaves the variable unset, which is different from setting
    // it to an empty text.
    struct Case {
        std::optional<QString> launcher, commonData;
        QStringList command;
    };
    // pkexec gives the program a minimal environment, so the setting has to travel on the command
    // line through /usr/bin/env NAME=value. With env as launcher the environment is inherited, and
    // the third case expects no such addition.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"pkexec", "/bin/regsvr", "/s", "/a b/lib.so"}},
        {std::nullopt, "/srv/dados", {"pkexec", "/usr/bin/env", "ANTEMORTEM_COMMON_DATA_DIR=/srv/dados", "/bin/regsvr", "/s", "/a b/lib.so"}},
        {"env", "/srv/dados", {"env", "/bin/regsvr", "/s", "/a b/lib.so"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        ScopedEnv launcher(platform::kElevateCommandVariable, c.launcher);
        ScopedEnv commonData("ANTEMORTEM_COMMON_DATA_DIR", c.commonData);
        EXPECT_EQ(platform::elevationCommand("/bin/regsvr", {"/s", "/a b/lib.so"}), c.command);
    }
}

TEST(OpenDocument, HandsTheAbsolutePathToTheOpenerAsOneArgument)
{
    TempDir dir;
    ScopedEnv opener(platform::kOpenCommandVariable, argRecorderProgram());
    ScopedEnv log("RECORDER_LOG", dir.file("args"));
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("0"));
    const QString document = dir.file("relatório final $(x).pdf");
    const QString previous = QDir::currentPath();
    // The opener is given a relative name below, so the current folder decides which absolute path
    // it must receive.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool started = platform::openDocument("relatório final $(x).pdf");
    // Restored before the checks, since the current folder is shared by the whole process.
    QDir::setCurrent(previous);
    EXPECT_TRUE(started);
    EXPECT_EQ(recordedArguments(dir.file("args"), 10000), QStringList{document});
}

} // namespace
