#pragma once

// Runs one book build off the calling thread, reports its progress through signals and can be
// cancelled at any moment. Signals reach receivers on their own threads, in the order sent;
// `finished` comes last, exactly once per started build.

#include "uPublish.h"

#include <QMetaType>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <stop_token>

struct TBuildResult {
    bool ok = false;
    bool cancelled = false;
    QString apkPath;
    QString certificateSha256; // colon-separated upper-case hex pairs
    QString message;           // what failed and what to do; empty on success
    QString details;           // a tool's raw output, when a tool failed
};

class TBuildJob : public QObject {
    Q_OBJECT
public:
    explicit TBuildJob(QObject *parent = nullptr);
    // Cancels a running build and waits for it to end.
    ~TBuildJob() override;

    // Starts a build of `input`; false, and nothing started, while another build runs.
    bool start(TBuildInput input);
    // Asks the running build to stop; it ends with a cancelled result and its work removed.
    void cancel();
    bool isRunning() const { return fRunning.load(); }

signals:
    void message(const QString &text);
    void pictureProgress(int done, int total);
    void finished(const TBuildResult &result);

private:
    TBuildResult Run(const TBuildInput &input, std::stop_token stop);

    QThreadPool fPool;
    std::stop_source fStop;
    std::atomic<bool> fRunning{false};
};

Q_DECLARE_METATYPE(TBuildResult)
