#include "uThumbnailLoader.h"

#include "AppErrors.h"
#include "uLangIds.h"
#include "uPictureReader.h"

#include <QThread>
#include <algorithm>

TThumbnailLoader::TThumbnailLoader(QSize bounds, QObject *parent) : QObject(parent), fBounds(bounds)
{
    fPool.setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
}

TThumbnailLoader::~TThumbnailLoader()
{
    // The workers use this object until they end.
    cancelAll();
    fPool.waitForDone();
}

void TThumbnailLoader::request(quint64 id, const QString &path)
{
    if (const TCancelFlag old = fPending.take(id))
        old->store(true);
    const auto flag = std::make_shared<std::atomic_bool>(false);
    fPending.insert(id, flag);
    fBatchOpen = true;
    fPool.start([this, id, path, flag, bounds = fBounds] {
        if (flag->load())
            return;
        QImage image;
        QString message;
        try {
            image = TPictureReader(path).read(bounds);
        } catch (const EAppError &error) {
            message = error.message();
        } catch (const std::exception &error) {
            message = LangFormat(lang::lsBuildNotAPicture, {path, QString::fromLocal8Bit(error.what())});
        }
        QMetaObject::invokeMethod(
            this, [this, id, flag, image, message] { Finish(id, flag, image, message); },
            Qt::QueuedConnection);
    });
    ReportLater();
}

void TThumbnailLoader::cancel(const QList<quint64> &ids)
{
    for (const quint64 id : ids) {
        if (const TCancelFlag flag = fPending.take(id))
            flag->store(true);
    }
    ReportLater();
}

void TThumbnailLoader::cancelAll()
{
    fPool.clear();
    for (const TCancelFlag &flag : std::as_const(fPending))
        flag->store(true);
    fPending.clear();
    fDone = 0;
    ReportLater();
}

void TThumbnailLoader::Finish(quint64 id, const TCancelFlag &flag, const QImage &image, const QString &message)
{
    // A result of a cancelled or repeated request has no place any more.
    const auto pending = fPending.constFind(id);
    if (pending == fPending.cend() || pending.value() != flag)
        return;
    fPending.erase(pending);
    ++fDone;
    // A null picture is the failure; the message may be empty without a language table.
    if (!image.isNull())
        emit decoded(id, image);
    else
        emit failed(id, message);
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
