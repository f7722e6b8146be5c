#include "uToolSession.h"

#include "AppErrors.h"
#include "uLangIds.h"
#include "uPasswordVariables.h"

#include <QFile>
#include <QProcessEnvironment>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int PollMilliseconds = 50;
// The runtime writes a new class data archive as it ends; that takes a second or two.
constexpr auto ArchiveGrace = 20s;
// The runtime's own words are kept for the details; a runaway log is cut.
constexpr qsizetype MaxLog = 1 << 20;

void CloseFile(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Writes everything; a child that is gone fails the write instead of raising a signal.
bool WriteAll(int fd, const char *data, size_t size)
{
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    int error = 0;
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EPIPE;
            break;
        }
        data += written;
        size -= size_t(written);
    }
    if (error == EPIPE && !sigismember(&before, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error == 0;
}

QByteArray Request(const QString &tool, const QStringList &arguments)
{
    QByteArray request = tool.toUtf8() + ' ' + QByteArray::number(arguments.size()) + '\n';
    for (const QString &argument : arguments) {
        const QByteArray bytes = argument.toUtf8();
        request += QByteArray::number(bytes.size()) + '\n' + bytes;
    }
    return request;
}

std::vector<char *> Pointers(std::vector<QByteArray> &texts)
{
    std::vector<char *> pointers;
    for (QByteArray &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The whole build runs in this process, signing included, so the optimising compiler stays on.
QStringList SessionRuntimeArguments()
{
    return {
        QStringLiteral("-XX:+UseSerialGC"),
        QStringLiteral("-XX:-UsePerfData"),
        // A small first heap: the signer's read buffers are garbage at once, and a heap sized
        // from the machine's memory lets them pile up to a hundred megabytes and more first.
        QStringLiteral("-Xms32m"),
        // Optimising the key store's password derivation as a whole takes longer than the
        // derivation does with only the hashing it calls optimised. "quiet" keeps the runtime
        // from announcing the command on the answer channel.
        QStringLiteral("-XX:CompileCommand=quiet"),
        QStringLiteral("-XX:CompileCommand=exclude,com.sun.crypto.provider.PBKDF2KeyImpl::deriveKey"),
        // Logging goes to the log channel: the answer channel carries answers alone.
        QStringLiteral("-Xlog:disable"),
        QStringLiteral("-Xlog:all=warning:stderr"),
    };
}

} // namespace

TToolSession::TToolSession(QHash<QString, QString> environment) : fEnvironment(std::move(environment))
{
    const QString tools = GetToolsFolder();
    fArchive = PrepareClassArchive(JavaCommand.program, tools, ProgramCacheFolder());
    TCommand command{JavaCommand.program,
                     SessionRuntimeArguments() + fArchive.runtimeArguments + JavaToolArguments +
                         QStringList{tools + QStringLiteral("BuildTools.jar")},
                     fEnvironment};
    // Java decodes its arguments and file names in the locale's encoding; we pass UTF-8.
    command.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    NotifyProcessStart(command);
    start(command, tools);
}

bool TToolSession::serves(const QHash<QString, QString> &variables) const
{
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        if (fEnvironment.value(it.key()) != it.value() || !fEnvironment.contains(it.key()))
            return false;
    return true;
}

// The environment a build's tool session gets for `key`: the names our tools read passwords from.
QHash<QString, QString> SessionEnvironment(const TSigningKey &key)
{
    return {{StorePasswordVariable, key.storePassword},
            {KeyPasswordVariable, key.keyPassword},
            {NewPasswordVariable, key.keyPassword}};
}

TToolSession::~TToolSession()
{
    CloseFile(fInput);
    // Only a runtime that is writing its class archive is worth the wait.
    const auto deadline = std::chrono::steady_clock::now() + ArchiveGrace;
    while (fPid > 0 && !fArchive.made.isEmpty() && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(fPid, &status, WNOHANG) == fPid) {
            fPid = 0;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                KeepClassArchive(fArchive);
            break;
        }
        char scrap[4096];
        while (fLog >= 0 && ::read(fLog, scrap, sizeof scrap) > 0) {
        }
        ::usleep(PollMilliseconds * 1000);
    }
    kill();
    if (!fArchive.made.isEmpty())
        QFile::remove(fArchive.made);
    CloseFile(fOutput);
    CloseFile(fLog);
}

void TToolSession::start(const TCommand &command, const QString &workingFolder)
{
    // Everything the child needs is made before it is forked: after that, only calls that are
    // safe between fork and exec.
    std::vector<QByteArray> argumentTexts{QFile::encodeName(command.program)};
    for (const QString &argument : command.arguments)
        argumentTexts.push_back(argument.toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = command.environment.cbegin(); it != command.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    std::vector<QByteArray> environmentTexts;
    for (const QString &entry : environment.toStringList())
        environmentTexts.push_back(entry.toUtf8());
    std::vector<char *> arguments = Pointers(argumentTexts);
    std::vector<char *> variables = Pointers(environmentTexts);
    const QByteArray folder = QFile::encodeName(workingFolder);

    int input[2], output[2], log[2], failure[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(log, O_CLOEXEC) != 0 ||
        ::pipe2(failure, O_CLOEXEC) != 0)
        throw EAppError(QStringLiteral("Cannot make pipes for the build's tools: %1").arg(qt_error_string(errno)));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A tool never outlives the program, as with every other tool (see RunAndCapture).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        ::dup2(log[1], 2);
        if (::chdir(folder.constData()) == 0)
            ::execvpe(arguments[0], arguments.data(), variables.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    for (int fd : {input[0], output[1], log[1], failure[1]})
        ::close(fd);
    int error = pid < 0 ? forkError : 0;
    if (pid > 0 && ::read(failure[0], &error, sizeof error) == sizeof error)
        ::waitpid(pid, nullptr, 0);
    ::close(failure[0]);
    if (pid < 0 || error != 0) {
        for (int fd : {input[1], output[0], log[0]})
            ::close(fd);
        throw EAppError(QStringLiteral("Cannot start \"%1\": %2").arg(command.program, qt_error_string(error)));
    }
    fPid = pid;
    fInput = input[1];
    fOutput = output[0];
    fLog = log[0];
    ::fcntl(fOutput, F_SETFL, O_NONBLOCK);
    ::fcntl(fLog, F_SETFL, O_NONBLOCK);
}

void TToolSession::end()
{
    fCancelled = true;
    if (fPid > 0)
        ::kill(fPid, SIGKILL); // the thread that waits for an answer reaps it
    if (fTurn.try_lock()) {
        kill();
        fTurn.unlock();
    }
}

void TToolSession::kill()
{
    if (fPid > 0) {
        ::kill(fPid, SIGKILL);
        ::waitpid(fPid, nullptr, 0); // reaped: no child outlives its session
    }
    fPid = 0;
    CloseFile(fInput);
}

TToolSession::TRead TToolSession::fill(const TRunLimits &limits, const QString &toolName)
{
    for (;;) {
        if (limits.stop.stop_requested()) {
            kill();
            fCancelled = true;
            throw ECancelled(LangText(lang::lsBuildCancelled));
        }
        if (limits.timeout.count() > 0 && std::chrono::steady_clock::now() - fHeard > limits.timeout) {
            kill();
            fEndedMessage = LangFormat(lang::lsToolTimedOut, {toolName, qint64(limits.timeout.count())});
            raiseEnded();
        }
        pollfd files[2] = {{fOutput, POLLIN, 0}, {fLog, POLLIN, 0}};
        ::poll(files, 2, PollMilliseconds);
        char bytes[65536];
        ssize_t count = -1;
        while (fLog >= 0 && (count = ::read(fLog, bytes, sizeof bytes)) != 0) {
            if (count < 0)
                break;
            if (fLogText.size() < MaxLog)
                fLogText.append(bytes, count);
        }
        if (count == 0)
            CloseFile(fLog);
        count = ::read(fOutput, bytes, sizeof bytes);
        if (count > 0) {
            fBuffer.append(bytes, count);
            fHeard = std::chrono::steady_clock::now();
            return TRead::data;
        }
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            return TRead::ended;
    }
}

void TToolSession::raiseEnded()
{
    if (fCancelled)
        throw ECancelled(LangText(lang::lsBuildCancelled));
    throw EAppError(fEndedMessage, DecodeToolOutput(fLogText));
}

std::optional<QByteArray> TToolSession::readLine(const TRunLimits &limits, const QString &toolName)
{
    qsizetype end;
    while ((end = fBuffer.indexOf('\n')) < 0)
        if (fill(limits, toolName) == TRead::ended)
            return std::nullopt;
    QByteArray line = fBuffer.left(end);
    fBuffer.remove(0, end + 1);
    return line;
}

std::optional<QByteArray> TToolSession::readBytes(qsizetype count, const TRunLimits &limits, const QString &toolName)
{
    while (fBuffer.size() < count)
        if (fill(limits, toolName) == TRead::ended)
            return std::nullopt;
    QByteArray bytes = fBuffer.left(count);
    fBuffer.remove(0, count);
    return bytes;
}

TToolRun TToolSession::died()
{
    kill();
    if (fCancelled)
        throw ECancelled(LangText(lang::lsBuildCancelled));
    return {1, DecodeToolOutput(fLogText + fBuffer)};
}

TToolRun TToolSession::run(const QString &tool, const QStringList &arguments, const TRunLimits &limits,
                           const QString &toolName)
{
    std::unique_lock turn(fTurn, std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(PollMilliseconds)))
        if (limits.stop.stop_requested())
            throw ECancelled(LangText(lang::lsBuildCancelled));
    if (limits.stop.stop_requested()) {
        kill();
        fCancelled = true;
    }
    if (fCancelled || !fEndedMessage.isEmpty())
        raiseEnded();
    if (fPid == 0)
        return died();
    fHeard = std::chrono::steady_clock::now();
    while (!fGreeted) {
        const std::optional<QByteArray> line = readLine(limits, toolName);
        if (!line)
            return died();
        fGreeted = *line == "hello 1";
        if (!fGreeted) // the runtime's own words before the program ran
            fLogText += *line + '\n';
    }
    const QByteArray request = Request(tool, arguments);
    if (!WriteAll(fInput, request.constData(), size_t(request.size())))
        return died();
    fHeard = std::chrono::steady_clock::now();
    for (;;) {
        const std::optional<QByteArray> line = readLine(limits, toolName);
        if (!line)
            return died();
        if (line->startsWith("progress "))
            continue; // heard: the silence bound starts again
        const QList<QByteArray> done = line->split(' ');
        if (done.size() == 3 && done[0] == "done") {
            const std::optional<QByteArray> report = readBytes(done[2].toLongLong(), limits, toolName);
            if (!report)
                return died();
            return {done[1].toUInt(), QString::fromUtf8(*report)};
        }
        fLogText += *line + '\n';
    }
}
