#pragma once

// One way to run work off the calling thread: a worker from a thread pool, a stop token,
// progress reports and one outcome value, handed back on the thread that owns the job.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <stop_token>

// How work ended. Results derive from it and add what the work made.
struct TOutcome {
    bool ok = false;
    bool cancelled = false; // the user asked for the stop; `message` says so
    QString message;        // what failed and what to do; empty on success
    QString details;        // a tool's or the system's own words

    // The outcome of work that has nothing to hand back but its success.
    static TOutcome Succeeded()
    {
        TOutcome outcome;
        outcome.ok = true;
        return outcome;
    }
};

// The outcome of the exception being handled: ECancelled is a cancel, EAppError a failure with
// its details, anything else a failure worded by `unexpected` from the exception's text.
TOutcome OutcomeOfCurrentException(const std::function<QString(const QString &what)> &unexpected = {});

// What running work is given.
class TJobContext {
public:
    TJobContext(std::stop_token stop, std::function<void(int, int, const QString &)> report)
        : stop(std::move(stop)), fReport(std::move(report)) {}

    std::stop_token stop;
    void progress(int done, int total) const { fReport(done, total, {}); }
    void say(const QString &text) const { fReport(0, 0, text); }

private:
    std::function<void(int, int, const QString &)> fReport;
};

// The untyped part of every job: its signals, its worker and the wait for it.
class TJobBase : public QObject {
    Q_OBJECT
public:
    // Without a pool the job runs on a thread of its own.
    explicit TJobBase(QObject *parent = nullptr, QThreadPool *pool = nullptr);
    // Stops running work and waits for its end; nothing is sent afterwards. Work that has not
    // started yet never starts.
    ~TJobBase() override;

    // True from a start until `finished` is sent.
    bool isRunning() const { return fRunning; }
    // Asks the running work to stop; it still ends with one `finished`.
    void cancel();
    // Cancels the work, cuts every receiver off and deletes the job once the work has ended:
    // for work whose result is no longer wanted.
    void retire();
    // Words the failure of work that raised something other than EAppError.
    void setUnexpectedWording(std::function<QString(const QString &what)> wording) { fUnexpected = std::move(wording); }

signals:
    // Sent on the job's own thread, in the order reported, before `finished`. A count leaves
    // `text` empty; a text comes with a count of 0 of 0.
    void progress(int done, int total, const QString &text);
    // Sent once per start, on the job's own thread, never from within a start.
    void finished();

protected:
    // Runs `work` on a worker; the function it returns runs on the job's thread, then
    // `finished` is sent. False, and nothing started, while work runs.
    bool Launch(std::function<std::function<void()>(const TJobContext &)> work);
    const std::function<QString(const QString &)> &unexpected() const { return fUnexpected; }

private:
    struct TRun;

    std::unique_ptr<QThreadPool> fOwnPool;
    QThreadPool *fPool;
    std::shared_ptr<TRun> fRun;
    bool fRunning = false;
    std::function<QString(const QString &)> fUnexpected;
};

// A job whose work makes one `Result` (a TOutcome or a type derived from it). What the work
// raises becomes the outcome's failure; nothing crosses into the job's thread.
template <class Result>
class TJob : public TJobBase {
public:
    using TWork = std::function<Result(const TJobContext &)>;
    using TJobBase::TJobBase;

    bool start(TWork work)
    {
        return Launch([this, work = std::move(work), unexpected = unexpected()](const TJobContext &context) {
            auto result = std::make_shared<Result>(Settled(work, context, unexpected));
            return std::function<void()>([this, result] { fOutcome = std::move(*result); });
        });
    }
    // The outcome of the last work that finished.
    const Result &outcome() const { return fOutcome; }
    // The same, moved out: for results too large to copy.
    Result takeOutcome() { return std::move(fOutcome); }

private:
    static Result Settled(const TWork &work, const TJobContext &context,
                          const std::function<QString(const QString &)> &unexpected)
    {
        try {
            return work(context);
        } catch (...) {
            Result result;
            static_cast<TOutcome &>(result) = OutcomeOfCurrentException(unexpected);
            return result;
        }
    }

    Result fOutcome;
};
