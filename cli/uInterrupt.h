#pragma once

// Turns Ctrl+C (SIGINT) and SIGTERM into a Qt signal on the thread that made the watcher, so a
// running build can be cancelled cleanly instead of the process dying with its work half done.

#include <QObject>

class QSocketNotifier;

class TInterruptWatcher : public QObject {
    Q_OBJECT
public:
    explicit TInterruptWatcher(QObject *parent = nullptr);
    // Puts the signals' former handling back.
    ~TInterruptWatcher() override;

signals:
    void interrupted();

private:
    QSocketNotifier *fNotifier = nullptr;
};
