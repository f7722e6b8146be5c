#pragma once

// Runs outside tools as child processes and captures what they write. A command is a program
// plus an argument list, never a command string and never a shell, so no value can change
// what a tool does. Secrets travel in the child's environment, never in its arguments.

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stop_token>

struct TCommand {
    QString program;
    QStringList arguments;
    QHash<QString, QString> environment; // added to the caller's environment, for the child only
};

// The runtime's own arguments before the tool archive's name. The heap is capped because the
// runtime otherwise lets garbage grow to a quarter of the machine's memory while it signs a
// large book; the tools stream their files and need little.
inline const QStringList JavaToolArguments = {QStringLiteral("-Xmx256m"), QStringLiteral("-jar")};

// What a Java tool does with its time: a brief tool starts quickest with the runtime's quick
// compiler alone; one that digests a whole package needs the optimising compiler, which hands
// SHA-256 to the processor's own instructions.
enum class TJavaWork { brief, digesting };

// How Java tools are started: the runtime plus the leading "-jar"; callers append the
// tool archive's bare name (found in the working folder) and the tool's arguments. The
// runtime also maps the tool's class data archive ("KeyTool.jsa" beside "KeyTool.jar") when
// the build made one for this runtime, and passes over it otherwise.
struct TJavaCommand {
    QString program = QStringLiteral("java");
    QStringList arguments = JavaToolArguments;

    TCommand For(const QString &jarName, const QStringList &toolArguments, TJavaWork work = TJavaWork::brief) const;
};

// Process-wide; "java" from the path until FindJre points it at the runtime it finds.
extern TJavaCommand JavaCommand;

// The Java runtime's program: `exeFolder`'s "jre" folder when it holds one, else the one in
// `javaHome` when that holds one, else the system's default "java" on the path (the bare name
// when there is none, so that starting it names what is missing).
QString LocateJava(const QString &exeFolder, const QString &javaHome);

// LocateJava for this executable's folder and JAVA_HOME, looked up when called; sets
// JavaCommand to it. Never fails.
QString FindJre();

// What may end a run early. The child is ended and reaped before anything is raised.
struct TRunLimits {
    std::stop_token stop; // a stop request raises ECancelled
    // A bound on silence, not on the whole run: it starts again whenever the child writes.
    // 0: no limit; past it EAppError, with the output so far as details.
    std::chrono::seconds timeout{0};
};

// Called with every child process a tool run starts, just before it starts (tests count them).
using TProcessStartHook = std::function<void(const TCommand &command)>;
void SetProcessStartHook(TProcessStartHook hook);
void NotifyProcessStart(const TCommand &command);

// Runs `command` to its end in `workingFolder` (the executable's folder when empty), with an
// empty standard input. `output` gets standard output and standard error merged in arrival
// order, decoded by byte-order mark, else in the locale's 8-bit encoding. The exit code is
// handed back, not judged. Raises EAppError when the program cannot be started. Waits by
// polling, without an event loop, so it may run on any thread.
void RunAndCapture(const TCommand &command, quint32 &exitCode, const QString &workingFolder, QString &output,
                   const TRunLimits &limits = {});

// The decoding step alone: byte-order mark first (UTF-16 LE, UTF-16 BE, UTF-8), else the
// locale's 8-bit encoding.
QString DecodeToolOutput(const QByteArray &bytes);

// Whether a Java tool's output reports a failure: the tool's own word "Exception", or the
// runtime's words when it could not run the tool at all.
bool JavaToolFailed(const QString &output);
// The runtime's words alone (missing archive, too old a runtime): the tool never ran.
bool JavaRuntimeFailed(const QString &output);

// The "Tools" folder beside the executable, where the tool archives and the aligner live.
QString GetToolsFolder();
