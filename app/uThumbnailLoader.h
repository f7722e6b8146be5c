#pragma once

// Decodes thumbnails on a thread pool the loaders share, each picture read directly at the
// reduced size, one job per picture, and hands the results to the thread that owns the loader.
// Free of widgets.

#include "uJob.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class TThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Reads `path` to fit within `bounds`; raises EAppError for what is no picture.
    using TDecode = std::function<QImage(const QString &path, QSize bounds)>;

    // Pictures are read to fit within `bounds`, never larger; `decode` replaces the picture
    // reader.
    explicit TThumbnailLoader(QSize bounds, QObject *parent = nullptr, TDecode decode = {});
    // Waits for the decodes that are running; those not yet begun never begin.
    ~TThumbnailLoader() override;

    QSize bounds() const { return fBounds; }
    // Queues the decode of `path` for `id`; a decode pending for the same id is dropped.
    void request(quint64 id, const QString &path);
    // Drops the pending decodes of `ids`: no result of theirs is reported any more.
    void cancel(const QList<quint64> &ids);
    void cancelAll();
    int pendingCount() const { return int(fPending.size()); }

signals:
    void decoded(quint64 id, const QImage &image);
    void failed(quint64 id, const QString &message);
    // The current batch: the pictures decoded or failed so far and all it holds. A batch starts
    // with the first request while idle and ends when nothing is pending.
    void progress(int done, int total);
    void idle();

private:
    struct TThumbnail : TOutcome {
        QImage image;
    };
    using TDecodeJob = TJob<TThumbnail>;

    void Finish(quint64 id, TDecodeJob *job);
    void ReportLater();
    void Report();

    QSize fBounds;
    TDecode fDecode;
    QHash<quint64, TDecodeJob *> fPending; // children of the loader, as are retired jobs
    int fDone = 0;
    bool fBatchOpen = false;
    bool fReportQueued = false;
};
