#pragma once

// Process start: the shared state, the single-instance lock, the top-level error handler.

#include <QApplication>
#include <QLockFile>
#include <memory>

// Catches an error that escapes a command (any event or slot) and reports it once through
// Prompts(): the command ends there, the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the message of the exception in flight (call from a catch block).
void ReportCurrentException();

// The per-user lock named "Tessaly", and what taking it found.
struct TSingleInstance {
    std::unique_ptr<QLockFile> lock; // held for the program's life; null when not taken
    bool alreadyRunning = false;     // a copy of the program that is running holds the lock
    QString problem;                 // why the lock could not be taken otherwise; the program starts anyway
};
TSingleInstance AcquireSingleInstanceLock();

// True when the platform can show windows (not the offscreen or minimal platforms).
bool HasDisplay();

// The whole life of the desktop program; returns the exit code.
int RunTessaly(int argc, char **argv);
