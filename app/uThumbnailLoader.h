#pragma once

// Decodes thumbnails on a thread pool of its own, each picture read directly at the reduced
// size, and hands the results to the thread that owns the loader. Free of widgets.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

class TThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // Pictures are read to fit within `bounds`, never larger.
    explicit TThumbnailLoader(QSize bounds, QObject *parent = nullptr);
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
    using TCancelFlag = std::shared_ptr<std::atomic_bool>;

    void Finish(quint64 id, const TCancelFlag &flag, const QImage &image, const QString &message);
    void ReportLater();
    void Report();

    QSize fBounds;
    QThreadPool fPool;
    QHash<quint64, TCancelFlag> fPending;
    int fDone = 0;
    bool fBatchOpen = false;
    bool fReportQueued = false;
};
