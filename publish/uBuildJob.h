#pragma once

// Runs one book build off the calling thread, reports its progress through signals and can be
// cancelled at any moment. Signals reach receivers on their own threads, in the order sent;
// `finished` comes last, exactly once per started build.

#include "uJob.h"
#include "uPublish.h"

#include <QMetaType>
#include <QObject>

struct TBuildResult : TOutcome {
    QString apkPath;
    QString certificateSha256; // colon-separated upper-case hex pairs
};

class TBuildJob : public QObject {
    Q_OBJECT
public:
    explicit TBuildJob(QObject *parent = nullptr);

    // Starts a build of `input`; false, and nothing started, while another build runs. The
    // build runs its Java tools in `tools` when given (one that checked the key already),
    // else in a session of its own.
    bool start(TBuildInput input, std::shared_ptr<TToolSession> tools = {});
    // Asks the running build to stop; it ends with a cancelled result and its work removed.
    void cancel() { fJob.cancel(); }
    bool isRunning() const { return fJob.isRunning(); }

signals:
    void message(const QString &text);
    void pictureProgress(int done, int total);
    void finished(const TBuildResult &result);

private:
    TJob<TBuildResult> fJob; // destroyed, it cancels a running build and waits for its end
};

Q_DECLARE_METATYPE(TBuildResult)
