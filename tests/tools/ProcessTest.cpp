/*
 * Tests RunAndCapture and the Java helpers from uProcess. Shell runs a /bin/sh script with an
 * optional folder and environment. RunSleeper runs a sleeping child under TRunLimits, optionally
 * requests a stop from a watcher thread, and reports the error it ended with and the child's
 * process id. The ProcessLimits tests use these to check cancelling, stopping beforehand, timing
 * out and limits that are not reached, and ProcessIsGone confirms the child was reaped. The
 * Process tests cover output capture and decoding, the working folder, environment and argument
 * passing, start failures, JavaCommand, LocateJava's search order and the classification of Java
 * tool output.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <thread>

namespace {

// The exit code starts at 12345, so the start-failure test can show RunAndCapture left it alone.
struct ToolRun {
    quint32 exitCode = 12345;
    QString output;
};

// The environment is moved into the command; an empty folder leaves the working folder to
// RunAndCapture.
ToolRun Shell(const QString &script, const QString &folder = {}, QHash<QString, QString> environment = {})
{
    ToolRun run;
    RunAndCapture({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::move(environment)},
                  run.exitCode, folder, run.output);
    return run;
}

// What RunSleeper saw when the run ended: whether it was a cancel, the error's message and
// details, and the child's process id.
struct TEndedRun {
    bool cancelled = false;
    QString message;
    QString details;
    qint64 pid = 0; // the child's, 0 when it never started
};

// A child that prints, records its process id and sleeps for 30 s, run under `limits` with a
// stop requested once the child is known to run when `stopWhenRunning`.
TEndedRun RunSleeper(const TRunLimits &limits, std::stop_source *stopWhenRunning = nullptr)
{
    // The pid file is written under a temporary name and then moved, so the watcher never sees a
    // partly written file.
    testsupport::TempFolder temp;
    const QString pidFile = temp.file(QStringLiteral("pid"));
    // Without a stop source the loop ends at once. Otherwise it polls every 20 ms until the pid
    // file appears, and the jthread's destructor stops and joins it when RunSleeper returns.
    std::jthread stopper([&](std::stop_token self) {
        while (stopWhenRunning && !self.stop_requested()) {
            if (QFileInfo::exists(pidFile)) {
                stopWhenRunning->request_stop();
                return;
            }
            QThread::msleep(20);
        }
    });
    TEndedRun ended;
    quint32 exitCode = 0;
    QString output;
    try {
        // exec replaces the shell with sleep, so the recorded $$ is the process the limits must
        // end.
        RunAndCapture({QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("echo started; echo $$ > pid.new && mv pid.new pid; exec sleep 30")},
                       {}},
                      exitCode, temp.path(), output, limits);
        // Reached only if neither limit ended the 30-second sleep.
        ADD_FAILURE() << "the sleeper ran to its end";
    } catch (const ECancelled &error) {
        // ECancelled is caught first, so a cancel is told apart from other errors such as a
        // timeout.
        ended = {true, error.message(), error.details(), 0};
    } catch (const EAppError &error) {
        ended = {false, error.message(), error.details(), 0};
    }
    // Read after the run; it gives 0 when the child never wrote the file, as the test that stops
    // beforehand expects.
    ended.pid = testsupport::ReadAll(pidFile).trimmed().toLongLong();
    return ended;
}

// Gone means reaped as well: a zombie still answers signal 0.
bool ProcessIsGone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }

} // namespace

// Fixture for the tests whose errors carry language strings.
class ProcessLimits : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loads the English strings, so LangText and LangFormat give the same text as the errors
        // RunAndCapture raises.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }
};

TEST_F(ProcessLimits, AStopRequestEndsAndReapsTheChild)
{
    std::stop_source source;
    // The watcher requests the stop only once the child has recorded its pid, so the cancel hits a
    // running process.
    const TEndedRun ended = RunSleeper({source.get_token(), {}}, &source);
    EXPECT_TRUE(ended.cancelled);
    EXPECT_EQ(ended.message, LangText(lang::lsBuildCancelled));
    ASSERT_GT(ended.pid, 0);
    EXPECT_TRUE(ProcessIsGone(ended.pid));
}

TEST_F(ProcessLimits, AStopRequestedBeforehandStartsNothing)
{
    std::stop_source source;
    source.request_stop();
    // No watcher is passed, and the token is already stopped before the run begins.
    const TEndedRun ended = RunSleeper({source.get_token(), {}});
    EXPECT_TRUE(ended.cancelled);
    EXPECT_EQ(ended.pid, 0);
}

TEST_F(ProcessLimits, ATimeOutEndsTheChildAndKeepsWhatItPrinted)
{
    // No stop token and a one-second limit against a child that sleeps for 30 seconds.
    const TEndedRun ended = RunSleeper({{}, std::chrono::seconds(1)});
    EXPECT_FALSE(ended.cancelled);
    // The tool is named by its program's file name, "sh", and the limit in seconds.
    EXPECT_EQ(ended.message, LangFormat(lang::lsToolTimedOut, {QStringLiteral("sh"), 1}));
    EXPECT_TRUE(ended.message.contains(QStringLiteral("sh did not finish within 1 seconds"))) << ended.message.toStdString();
    // The output printed before the timeout is kept as the error's details.
    EXPECT_EQ(ended.details, QStringLiteral("started\n"));
    ASSERT_GT(ended.pid, 0);
    EXPECT_TRUE(ProcessIsGone(ended.pid));
}

TEST_F(ProcessLimits, LimitsThatAreNotReachedLeaveTheRunAlone)
{
    std::stop_source source;
    ToolRun run;
    // A stop that is never requested and a 60-second limit: the run ends normally and its exit
    // code 3 is returned, not raised.
    RunAndCapture({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo done; exit 3")}, {}},
                  run.exitCode, {}, run.output, {source.get_token(), std::chrono::seconds(60)});
    EXPECT_EQ(run.output, QStringLiteral("done\n"));
    EXPECT_EQ(run.exitCode, 3u);
}

// Standard error is merged into the output in print order. A leading UTF-8 or UTF-16 LE mark
// chooses the decoding and is dropped, and text without a mark is decoded with the locale's
// encoding.
TEST(Process, CapturesBothChannelsInOrderWithTheExitCode)
{
    const struct {
        const char *script;
        const char *output;
        quint32 exitCode;
    } cases[] = {
        {"true", "", 0},
        {"echo only-error >&2", "only-error\n", 0},
        {"echo one; echo two >&2; echo three", "one\ntwo\nthree\n", 0},
        {"echo failing; exit 1", "failing\n", 1},
        {"cat; echo stdin-was-empty", "stdin-was-empty\n", 0},   // a tool waiting for input reads end of data
        {"printf '\\357\\273\\277bom'", "bom", 0},               // UTF-8 mark dropped
        {"printf '\\377\\376h\\000i\\000'", "hi", 0},            // UTF-16 LE mark
        {"printf 'caf\\303\\251'", "caf\u00e9", 0},              // no mark: the locale's encoding
    };
    for (const auto &c : cases) {
        // Each script runs without a folder, so in the program's folder.
        const ToolRun run = Shell(QString::fromUtf8(c.script));
        EXPECT_EQ(run.output, QString::fromUtf8(c.output)) << c.script;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
    }
}

TEST(Process, WorkingFolderDefaultsToTheProgramsFolder)
{
    // pwd's answer and the expected folder are both made canonical, so symbolic links do not cause
    // a mismatch.
    EXPECT_EQ(QDir(Shell(QStringLiteral("pwd")).output.trimmed()).canonicalPath(),
              QDir(GetExeFolder()).canonicalPath());
    testsupport::TempFolder temp;
    EXPECT_EQ(QDir(Shell(QStringLiteral("pwd"), temp.path()).output.trimmed()).canonicalPath(),
              QDir(temp.path()).canonicalPath());
}

TEST(Process, SecretsTravelInTheEnvironmentAndArgumentsStayWhole)
{
    // Spaces, quotes, $, backticks, ; and a non-ASCII letter would all be changed if a shell ever
    // re-read the text.
    const QString tricky = QStringLiteral("pa ss \"word\" $HOME `id` ; é");
    const ToolRun run = Shell(QStringLiteral("printf '%s|%s' \"$SECRET\" \"$0\""), {}, {{QStringLiteral("SECRET"), tricky}});
    // $0 shows the script argument reached sh as one word, and SECRET shows the environment value
    // arrived unchanged.
    EXPECT_EQ(run.output, tricky + QStringLiteral("|/bin/sh"));

    ToolRun echo;
    // Run without a shell, the text must reach echo as a single argument.
    RunAndCapture({QStringLiteral("/bin/echo"), {tricky}, {}}, echo.exitCode, {}, echo.output);
    EXPECT_EQ(echo.output, tricky + QLatin1Char('\n'));
}

// A program that cannot start raises an error naming it, clears the output buffer and leaves the
// exit code at its sentinel.
TEST(Process, AProgramThatCannotStartRaisesAndLeavesTheExitCode)
{
    ToolRun run;
    run.output = QStringLiteral("stale");
    try {
        RunAndCapture({QStringLiteral("/no/such/program"), {}, {}}, run.exitCode, {}, run.output);
        FAIL() << "no error raised";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/no/such/program")));
    }
    EXPECT_EQ(run.exitCode, 12345u);
    EXPECT_TRUE(run.output.isEmpty());
}

TEST(Process, JavaCommandUsesThePathUntilFindJre)
{
    // Before FindJre, a TJavaCommand runs plain "java" from the path, and For ends its arguments
    // with -jar, the jar and the tool's arguments.
    const TJavaCommand fresh;
    EXPECT_EQ(fresh.program, QStringLiteral("java"));
    const TCommand command = fresh.For(QStringLiteral("KeyTool.jar"), {QStringLiteral("-list")});
    EXPECT_EQ(command.arguments.mid(command.arguments.size() - 3),
              (QStringList{QStringLiteral("-jar"), QStringLiteral("KeyTool.jar"), QStringLiteral("-list")}));

    // FindJre sets the shared JavaCommand's program, here to the runtime beside the executable.
    const QString java = FindJre();
    EXPECT_EQ(java, GetExeFolder() + QStringLiteral("jre/bin/java"));
    EXPECT_EQ(JavaCommand.program, java);

    ToolRun run;
    RunAndCapture({java, {QStringLiteral("-version")}, {}}, run.exitCode, {}, run.output);
    EXPECT_EQ(run.exitCode, 0u) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("version")));
}

namespace {

// A runtime laid out as a JDK is: bin/java, executable.
QString MakeRuntime(const testsupport::TempFolder &temp, const QString &home)
{
    // A shell script with a #! line that the owner may execute, which is enough for LocateJava to
    // accept it.
    const QString java = temp.write(home + QStringLiteral("/bin/java"), "#!/bin/sh\n");
    QFile::setPermissions(java, QFile::permissions(java) | QFile::ExeOwner);
    return java;
}

} // namespace

// The system java comes from the path, and each step adds a better candidate: first JAVA_HOME's
// bin/java, then jre/bin/java beside the program, which wins over both.
TEST(Process, JavaIsTakenBesideTheProgramThenFromJavaHomeThenFromThePath)
{
    testsupport::TempFolder temp;
    const QString program = temp.file(QStringLiteral("program/"));
    const QString home = temp.file(QStringLiteral("home"));
    const QString system = QStandardPaths::findExecutable(QStringLiteral("java"));
    ASSERT_FALSE(system.isEmpty()) << "the tests need the system's default Java on the path";

    EXPECT_EQ(LocateJava(program, home), system) << "neither beside the program nor in JAVA_HOME";
    EXPECT_EQ(LocateJava(program, {}), system) << "JAVA_HOME unset";
    // A JAVA_HOME java that is not executable is passed over for the path's java.
    temp.write(QStringLiteral("home/bin/java"), "not executable");
    EXPECT_EQ(LocateJava(program, home), system) << "a JAVA_HOME without a runnable java";

    const QString fromHome = MakeRuntime(temp, QStringLiteral("home"));
    EXPECT_EQ(LocateJava(program, home), fromHome);
    // A JAVA_HOME with a trailing slash gives the same java.
    EXPECT_EQ(LocateJava(program, home + QLatin1Char('/')), fromHome);

    const QString beside = MakeRuntime(temp, QStringLiteral("program/jre"));
    EXPECT_EQ(LocateJava(program, home), beside);
}

TEST(Process, JavaToolFailuresIncludeARuntimeThatCouldNotRunTheTool)
{
    // JavaToolFailed flags any exception or error text. JavaRuntimeFailed flags only output
    // showing the runtime could not run the tool: a jar it cannot open, a class version it does
    // not support, or a missing main class.
    const struct {
        const char *output;
        bool failed, runtimeFailed;
    } cases[] = {{"", false, false},
                 {"all went well, no exception here", false, false},
                 {"java.io.IOException: Keystore was tampered with", true, false},
                 {"Error: Unable to access jarfile KeyTool.jar", true, true},
                 {"Exception in thread \"main\" java.lang.UnsupportedClassVersionError: ...", true, true},
                 {"Error: Could not find or load main class x", true, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(JavaToolFailed(QString::fromLatin1(c.output)), c.failed) << c.output;
        EXPECT_EQ(JavaRuntimeFailed(QString::fromLatin1(c.output)), c.runtimeFailed) << c.output;
    }
}
