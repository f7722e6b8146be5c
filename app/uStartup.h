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

// The per-user lock named "Tessaly". Null when another copy of the program holds it.
std::unique_ptr<QLockFile> AcquireSingleInstanceLock();

// True when the platform can show windows (not the offscreen or minimal platforms).
bool HasDisplay();

// The whole life of the desktop program; returns the exit code.
int RunTessaly(int argc, char **argv);
