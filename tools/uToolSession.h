#pragma once

// The build's one Java process: the manifest tool, the key tool and the signer run in it as
// libraries (Tools/BuildTools.jar), so that a build starts one runtime, loads the classes and
// compiles the hot code once, and opens its key store once. Requests go over the child's
// standard input and its answers come back on its standard output; the passwords are in its
// environment, as for the single tools. Requests from several threads take turns.

#include "uClassArchive.h"
#include "uProcess.h"
#include "uSigningKey.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <sys/types.h>

// A tool's answer: as RunAndCapture's exit code and output.
struct TToolRun {
    quint32 exitCode = 0;
    QString output;
};

// The environment of a build's session that signs with `key`: the variables our tools read its
// passwords from (the key password also as the "new" one of the key check).
QHash<QString, QString> SessionEnvironment(const TSigningKey &key);

class TToolSession {
public:
    // Starts the child at once, with `environment` added to this process's own for it alone;
    // the first request waits for its greeting. Raises EAppError when it cannot be started.
    explicit TToolSession(QHash<QString, QString> environment);
    // Closes the child's input and gives it a moment to write its class data archive, then ends it.
    ~TToolSession();
    TToolSession(const TToolSession &) = delete;
    TToolSession &operator=(const TToolSession &) = delete;

    const QHash<QString, QString> &environment() const { return fEnvironment; }
    // Whether the child's environment holds each of these variables with the same value: a
    // request that needs other passwords than the build's runs as a tool of its own.
    bool serves(const QHash<QString, QString> &variables) const;

    // Runs `tool` ("keytool", "jarsigner" or "manifest") with its command line. `limits.timeout`
    // bounds silence: it starts again whenever the child reports progress. A stop request or
    // the bound ends the child at once (ECancelled, EAppError naming `toolName` with the
    // child's log as details); once ended, every later request says the same. A child that
    // dies answers with exit code 1 and its log as the output, for the caller to judge.
    TToolRun run(const QString &tool, const QStringList &arguments, const TRunLimits &limits, const QString &toolName);

    // Ends the child at once, also while another thread waits for its answer, which then raises
    // ECancelled; for a build that stops early.
    void end();

    // The process id of the child while it runs, else 0.
    pid_t pid() const { return fPid; }

private:
    enum class TRead { data, ended };
    void start(const TCommand &command, const QString &workingFolder);
    // Empty once the child closed its answer channel.
    std::optional<QByteArray> readLine(const TRunLimits &limits, const QString &toolName);
    std::optional<QByteArray> readBytes(qsizetype count, const TRunLimits &limits, const QString &toolName);
    TRead fill(const TRunLimits &limits, const QString &toolName);
    TToolRun died();
    void kill();
    [[noreturn]] void raiseEnded();

    QHash<QString, QString> fEnvironment;
    TClassArchive fArchive;
    std::atomic<pid_t> fPid = 0;
    int fInput = -1;
    int fOutput = -1;
    int fLog = -1;
    bool fGreeted = false;
    QByteArray fBuffer; // answer bytes read ahead
    QByteArray fLogText;
    std::timed_mutex fTurn;
    std::chrono::steady_clock::time_point fHeard;
    QString fEndedMessage; // why the child was ended, raised again by later requests
    std::atomic<bool> fCancelled = false;
};
