#pragma once

// Key store work off the caller's thread: one TKeyTool operation at a time on a worker thread
// of the job's own, its outcome handed back as a plain value through one signal.

#include "uJob.h"
#include "uKeyTool.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// What TKeyTool's properties hold for creating a store.
struct TNewKeyStore {
    QString keyPath;
    QString keyPassword;
    int validity = 25;
    QString creatorName;
    QString organizationalUnit;
    QString organizational;
    QString cityOrLocality;
    QString stateOrProvince;
    QString countryCode;
};

// How one operation ended. A validation that runs but does not pass gives ok false with no
// message, its problem and the tool's report as details; a message means the operation failed
// (a listing's problem is set as well) or the tool could not be run at all.
struct TKeyToolResult : TOutcome {
    QStringList keys; // listing: the private keys' aliases; creating: the new key's alias
    TKeyStoreProblem problem = TKeyStoreProblem::none;
};
Q_DECLARE_METATYPE(TKeyToolResult)

class TKeyToolJob : public QObject {
    Q_OBJECT
public:
    // Destroyed, it cancels the running operation and waits for its end.
    explicit TKeyToolJob(QObject *parent = nullptr);

    // Each start returns false, and does nothing, while an operation runs.
    bool startCreate(const TNewKeyStore &store);
    bool startValidateStorePassword(const QString &store, const QString &password);
    bool startValidateKeyPassword(const QString &store, const QString &password, const QString &alias,
                                  const QString &keyPassword);
    bool startListKeys(const QString &store, const QString &password);

    void cancel() { fJob.cancel(); }
    // True from a start until `finished` is emitted.
    bool isRunning() const { return fJob.isRunning(); }

signals:
    // Emitted once per start, on the job's thread and never from within a start.
    void finished(const TKeyToolResult &result);

private:
    bool start(const std::function<TKeyToolResult(std::stop_token)> &work);

    TJob<TKeyToolResult> fJob;
};
