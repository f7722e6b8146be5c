/*
 * Builds Java tool commands, locates the Java runtime, decodes tool output, and runs a child
 * process to its end. FindJre sets the process-wide JavaCommand, whose For adds runtime flags
 * ahead of a tool archive and its arguments. RunAndCapture starts a QProcess with merged channels
 * and empty input, calls the shared start hook, then polls in WaitForEnd until the child ends, a
 * stop is requested, or the silence bound runs out. In the last two cases it kills and reaps the
 * child before raising.
 */
#include "uProcess.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uLangIds.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <mutex>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

TJavaCommand JavaCommand;

namespace {

// Setting and calling the hook share this lock, so a hook is never replaced while it runs. The
// hook runs under a non-recursive lock, so it must not call SetProcessStartHook.
std::mutex HookLock;
TProcessStartHook ProcessStartHook;

} // namespace

void SetProcessStartHook(TProcessStartHook hook)
{
    const std::lock_guard lock(HookLock);
    ProcessStartHook = std::move(hook);
}

void NotifyProcessStart(const TCommand &command)
{
    const std::lock_guard lock(HookLock);
    if (ProcessStartHook)
        ProcessStartHook(command);
}

TCommand TJavaCommand::For(const QString &jarName, const QStringList &toolArguments, TJavaWork work) const
{
    // Arguments come out in this order: runtime flags, then `arguments` (ending in "-jar" by
    // default), then the archive, then the tool's arguments. For example, For("KeyTool.jar",
    // {"-list"}) gives java -XX:+UseSerialGC -XX:-UsePerfData [-XX:SharedArchiveFile=KeyTool.jsa]
    // -XX:TieredStopAtLevel=1 -Xmx256m -jar KeyTool.jar -list.
    QStringList runtime = {QStringLiteral("-XX:+UseSerialGC"), QStringLiteral("-XX:-UsePerfData")};
    // Naming an archive that is missing would also turn off the runtime's own class archive.
    const QString classArchive = QFileInfo(jarName).completeBaseName() + QStringLiteral(".jsa");
    // The archive is checked in the tools folder but named by its bare name, so the child resolves
    // it against its working folder.
    if (QFileInfo::exists(GetToolsFolder() + classArchive))
        runtime << QStringLiteral("-XX:SharedArchiveFile=") + classArchive;
    if (work == TJavaWork::brief)
        runtime << QStringLiteral("-XX:TieredStopAtLevel=1");
    TCommand command{program, runtime + arguments + QStringList{jarName} + toolArguments, {}};
#ifdef Q_OS_LINUX
    // Java decodes its arguments and file names in the locale's encoding; we pass UTF-8.
    command.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
#endif
    return command;
}

namespace {

#ifdef Q_OS_WIN
const QString JavaProgram = QStringLiteral("java.exe");
#else
const QString JavaProgram = QStringLiteral("java");
#endif

QString JavaIn(const QString &home)
{
    const QString java = AddTrailingBackslash(home) + QStringLiteral("bin/") + JavaProgram;
    // An empty home is rejected outright, so no path is built from an empty folder.
    return !home.isEmpty() && QFileInfo(java).isExecutable() ? java : QString();
}

} // namespace

QString LocateJava(const QString &exeFolder, const QString &javaHome)
{
    // A bundled "jre" beside the executable wins over JAVA_HOME.
    for (const QString &home : {exeFolder + QStringLiteral("jre"), javaHome})
        if (const QString java = JavaIn(home); !java.isEmpty())
            return java;
    const QString onPath = QStandardPaths::findExecutable(JavaProgram);
    // The bare name is the fallback, so that a later start fails with an error naming the missing
    // program.
    return onPath.isEmpty() ? JavaProgram : onPath;
}

QString FindJre()
{
    const QString java = LocateJava(GetExeFolder(), qEnvironmentVariable("JAVA_HOME"));
    JavaCommand.program = java;
    // The arguments are reset to the defaults, replacing any earlier change to them.
    JavaCommand.arguments = JavaToolArguments;
    return java;
}

bool JavaRuntimeFailed(const QString &output)
{
    // These are case-sensitive substrings, and a match anywhere in the output counts.
    static const QString Words[] = {QStringLiteral("UnsupportedClassVersionError"), QStringLiteral("NoClassDefFoundError"),
                                    QStringLiteral("Unable to access jarfile"),
                                    QStringLiteral("Could not find or load main class")};
    for (const QString &word : Words)
        if (output.contains(word))
            return true;
    return false;
}

bool JavaToolFailed(const QString &output)
{
    return output.contains(QStringLiteral("Exception")) || JavaRuntimeFailed(output);
}

QString GetToolsFolder() { return GetExeFolder() + QStringLiteral("Tools/"); }

QString DecodeToolOutput(const QByteArray &bytes)
{
    const struct {
        QByteArray mark;
        QStringConverter::Encoding encoding;
    } marks[] = {{QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
                 {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
                 {QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8}};
    // A recognised mark is stripped before decoding. For example, FF FE 41 00 decodes as UTF-16 LE
    // to "A".
    for (const auto &m : marks) {
        if (bytes.startsWith(m.mark)) {
            QStringDecoder decoder(m.encoding, QStringConverter::Flag::Stateless);
            return decoder.decode(bytes.mid(m.mark.size()));
        }
    }
    return QString::fromLocal8Bit(bytes);
}

namespace {

constexpr int PollMilliseconds = 50;

enum class TWaitEnd { finished, stopped, timedOut };

TWaitEnd WaitForEnd(QProcess &process, const TRunLimits &limits)
{
    // A timeout of 0 gives a limit of 0, which turns the silence check off.
    const qint64 limit = std::chrono::milliseconds(limits.timeout).count();
    QElapsedTimer clock;
    clock.start();
    qint64 heard = 0;
    while (process.state() != QProcess::NotRunning) {
        if (limits.stop.stop_requested())
            return TWaitEnd::stopped;
        // Nothing reads the process during the wait, so the available byte count only grows. Any
        // change means new output and restarts the silence clock. With a 30 s timeout, a tool that
        // writes every 10 s never times out.
        if (process.bytesAvailable() != heard) {
            heard = process.bytesAvailable();
            clock.restart();
        }
        if (limit > 0 && clock.hasExpired(limit))
            return TWaitEnd::timedOut;
        // Each pass waits at most 50 ms, so a stop request is noticed within about that long.
        process.waitForFinished(PollMilliseconds);
    }
    return TWaitEnd::finished;
}

// A tool never outlives the program: killed or crashed, the program takes its tools along, so
// that no signer goes on writing beside a destination nobody will finish. The kernel sends the
// signal when the starting thread ends; RunAndCapture's thread waits for the tool, so only the
// program's death ends it early.
void EndWithProgram(QProcess &process)
{
#ifdef Q_OS_LINUX
    // The parent's id is taken here, because inside the modifier getpid would return the child's
    // own id.
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program) // the program died before the signal was set
            ::_exit(127);
    });
#else
    Q_UNUSED(process);
#endif
}

// A Java tool is named by its archive, any other by its program file.
QString ToolName(const TCommand &command)
{
    // For example, arguments […, "-jar", "KeyTool.jar", "-list"] give "KeyTool.jar", and a program
    // "/usr/bin/zipalign" gives "zipalign".
    const qsizetype jar = command.arguments.indexOf(QStringLiteral("-jar"));
    if (jar >= 0 && jar + 1 < command.arguments.size())
        return command.arguments[jar + 1];
    return QFileInfo(command.program).fileName();
}

} // namespace

void RunAndCapture(const TCommand &command, quint32 &exitCode, const QString &workingFolder, QString &output,
                   const TRunLimits &limits)
{
    output.clear();
    // A stop requested before the run starts no child at all.
    if (limits.stop.stop_requested())
        throw ECancelled(LangText(lang::lsBuildCancelled));
    QProcess process;
    // Merging the channels keeps standard output and standard error lines in the order the child
    // wrote them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingFolder.isEmpty() ? GetExeFolder() : workingFolder);
    // Without extra variables the child simply inherits this process's environment.
    if (!command.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = command.environment.cbegin(); it != command.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
    }
    EndWithProgram(process);
    // The hook is called before the start, so it also sees commands that then fail to start.
    NotifyProcessStart(command);
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw EAppError(QStringLiteral("Cannot start \"%1\": %2").arg(command.program, process.errorString()));
    const TWaitEnd end = WaitForEnd(process, limits);
    if (end != TWaitEnd::finished) {
        // The child is killed and then reaped. For a timeout, the details carry whatever output
        // arrived before the kill.
        process.kill();
        process.waitForFinished(-1); // reaped: no child outlives the call
        if (end == TWaitEnd::stopped)
            throw ECancelled(LangText(lang::lsBuildCancelled));
        throw EAppError(LangFormat(lang::lsToolTimedOut, {ToolName(command), qint64(limits.timeout.count())}),
                        DecodeToolOutput(process.readAll()));
    }
    // A crash reports exit code 1 whatever exitCode holds.
    exitCode = process.exitStatus() == QProcess::NormalExit ? static_cast<quint32>(process.exitCode()) : 1u;
    output = DecodeToolOutput(process.readAll());
}
