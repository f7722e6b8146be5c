#include "uThumbnailLoader.h"

#include "uLangIds.h"
#include "uPictureReader.h"

#include <QThread>
#include <algorithm>

namespace {

// Shared by all loaders and outliving them: each decode's job waits for its own worker.
QThreadPool *DecodePool()
{
    static QThreadPool *const pool = [] {
        static QThreadPool shared;
        shared.setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
        return &shared;
    }();
    return pool;
}

} // namespace

TThumbnailLoader::TThumbnailLoader(QSize bounds, QObject *parent, TDecode decode)
    : QObject(parent), fBounds(bounds), fDecode(std::move(decode))
{
    if (!fDecode)
        fDecode = [](const QString &path, QSize size) { return TPictureReader(path).read(size); };
}

TThumbnailLoader::~TThumbnailLoader()
{
    // Stopped all at once, no decode begins while the jobs are deleted; each waits for its own.
    const QList<TDecodeJob *> jobs = findChildren<TDecodeJob *>(Qt::FindDirectChildrenOnly);
    for (TDecodeJob *job : jobs)
        job->cancel();
    qDeleteAll(jobs);
}

void TThumbnailLoader::request(quint64 id, const QString &path)
{
    if (TDecodeJob *old = fPending.take(id))
        old->retire();
    auto *job = new TDecodeJob(this, DecodePool());
    job->setUnexpectedWording(
        [path](const QString &what) { return LangFormat(lang::lsBuildNotAPicture, {path, what}); });
    connect(job, &TJobBase::finished, this, [this, id, job] { Finish(id, job); });
    fPending.insert(id, job);
    fBatchOpen = true;
    job->start([path, bounds = fBounds, decode = fDecode](const TJobContext &context) {
        TThumbnail thumbnail;
        if (context.stop.stop_requested())
            return thumbnail;
        thumbnail.image = decode(path, bounds);
        thumbnail.ok = !thumbnail.image.isNull();
        return thumbnail;
    });
    ReportLater();
}

void TThumbnailLoader::cancel(const QList<quint64> &ids)
{
    for (const quint64 id : ids) {
        if (TDecodeJob *job = fPending.take(id))
            job->retire();
    }
    ReportLater();
}

void TThumbnailLoader::cancelAll()
{
    for (TDecodeJob *job : std::as_const(fPending))
        job->retire();
    fPending.clear();
    fDone = 0;
    ReportLater();
}

void TThumbnailLoader::Finish(quint64 id, TDecodeJob *job)
{
    fPending.remove(id);
    ++fDone;
    const TThumbnail &thumbnail = job->outcome();
    // A null picture is the failure; the message may be empty without a language table.
    if (!thumbnail.image.isNull())
        emit decoded(id, thumbnail.image);
    else
        emit failed(id, thumbnail.message);
    job->deleteLater();
    ReportLater();
}

// Results come in bursts; one report per turn of the event loop is enough for a progress text.
void TThumbnailLoader::ReportLater()
{
    if (fReportQueued)
        return;
    fReportQueued = true;
    QMetaObject::invokeMethod(this, &TThumbnailLoader::Report, Qt::QueuedConnection);
}

void TThumbnailLoader::Report()
{
    fReportQueued = false;
    if (!fBatchOpen)
        return;
    emit progress(fDone, fDone + pendingCount());
    if (!fPending.isEmpty())
        return;
    fBatchOpen = false;
    fDone = 0;
    emit idle();
}
