#include "uJob.h"

#include "AppErrors.h"

#include <condition_variable>
#include <exception>
#include <mutex>

TOutcome OutcomeOfCurrentException(const std::function<QString(const QString &what)> &unexpected)
{
    TOutcome outcome;
    try {
        throw;
    } catch (const ECancelled &cancelled) {
        outcome.cancelled = true;
        outcome.message = cancelled.message();
    } catch (const EAppError &error) {
        outcome.message = error.message();
        outcome.details = error.details();
    } catch (const std::exception &error) {
        const QString what = QString::fromLocal8Bit(error.what());
        outcome.message = unexpected ? unexpected(what) : what;
    } catch (...) {
        outcome.message = unexpected ? unexpected(QString()) : QStringLiteral("The work failed unexpectedly.");
    }
    return outcome;
}

// One start's worker, shared with the pool: the job may be gone before the worker starts,
// and the job's destructor must see when the worker stops using it.
struct TJobBase::TRun {
    enum class TPhase { queued, working, done, abandoned };

    std::mutex lock;
    std::condition_variable changed;
    TPhase phase = TPhase::queued;
    std::stop_source stop;

    bool Begin()
    {
        const std::scoped_lock guard(lock);
        if (phase == TPhase::abandoned)
            return false;
        phase = TPhase::working;
        return true;
    }
    void End()
    {
        {
            const std::scoped_lock guard(lock);
            phase = TPhase::done;
        }
        changed.notify_all();
    }
    // After this, the worker no longer touches the job.
    void Release()
    {
        std::unique_lock guard(lock);
        if (phase == TPhase::queued)
            phase = TPhase::abandoned;
        changed.wait(guard, [this] { return phase != TPhase::working; });
    }
};

TJobBase::TJobBase(QObject *parent, QThreadPool *pool) : QObject(parent), fPool(pool)
{
    if (!fPool) {
        fOwnPool = std::make_unique<QThreadPool>();
        fOwnPool->setMaxThreadCount(1);
        fPool = fOwnPool.get();
    }
}

TJobBase::~TJobBase()
{
    if (!fRun)
        return;
    fRun->stop.request_stop();
    fRun->Release();
}

void TJobBase::cancel()
{
    if (fRun)
        fRun->stop.request_stop();
}

void TJobBase::retire()
{
    cancel();
    disconnect(this, &TJobBase::progress, nullptr, nullptr);
    disconnect(this, &TJobBase::finished, nullptr, nullptr);
    if (fRunning)
        connect(this, &TJobBase::finished, this, &QObject::deleteLater);
    else
        deleteLater();
}

bool TJobBase::Launch(std::function<std::function<void()>(const TJobContext &)> work)
{
    if (fRunning)
        return false;
    fRunning = true;
    fRun = std::make_shared<TRun>();
    fPool->start([this, run = fRun, work = std::move(work)] {
        if (!run->Begin())
            return;
        // Reports go the way of the outcome, so receivers get all of them on one thread, in order.
        const TJobContext context(run->stop.get_token(), [this](int done, int total, const QString &text) {
            QMetaObject::invokeMethod(
                this, [this, done, total, text] { emit progress(done, total, text); }, Qt::QueuedConnection);
        });
        const std::function<void()> deliver = work(context);
        // Dropped with the job if it is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, deliver] {
                fRunning = false;
                deliver();
                emit finished();
            },
            Qt::QueuedConnection);
        run->End();
    });
    return true;
}
