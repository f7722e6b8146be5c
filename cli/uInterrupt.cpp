/*
 * On Unix, SIGINT and SIGTERM handlers write one byte into a socket pair. A QSocketNotifier on the
 * other end wakes on the event loop, drains the byte and emits interrupted. The pair and the
 * former handlers are file-level statics, which the destructor restores and closes. Elsewhere the
 * watcher never emits.
 */
#include "uInterrupt.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the notifier reads it on the event loop.
int sSignalPipe[2] = {-1, -1};
struct sigaction sFormerInt {};
struct sigaction sFormerTerm {};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sSignalPipe[0], &byte, 1);
}

} // namespace

TInterruptWatcher::TInterruptWatcher(QObject *parent) : QObject(parent)
{
    // When the pair cannot be made, no handler is installed and fNotifier stays null, so the
    // destructor has nothing to undo.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sSignalPipe) != 0)
        return;
    fNotifier = new QSocketNotifier(sSignalPipe[1], QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Draining the byte keeps the notifier from firing again for the same signal.
        [[maybe_unused]] const ssize_t read = ::read(sSignalPipe[1], &byte, 1);
        emit interrupted();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls cut short by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &sFormerInt);
    sigaction(SIGTERM, &action, &sFormerTerm);
}

TInterruptWatcher::~TInterruptWatcher()
{
    if (!fNotifier)
        return;
    sigaction(SIGINT, &sFormerInt, nullptr);
    sigaction(SIGTERM, &sFormerTerm, nullptr);
    delete fNotifier;
    ::close(sSignalPipe[0]);
    ::close(sSignalPipe[1]);
    sSignalPipe[0] = sSignalPipe[1] = -1;
}

#else

TInterruptWatcher::TInterruptWatcher(QObject *parent) : QObject(parent) {}
TInterruptWatcher::~TInterruptWatcher() = default;

#endif
