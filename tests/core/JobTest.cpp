/*
 * Tests TJob, which runs a work function on a QThreadPool and reports through the progress and
 * finished signals, with the result or failure kept in outcome(). Each test starts work and, where
 * timing matters, holds the worker at a TGate. WaitFinished then runs the event loop so that
 * queued signals get delivered. The tests cover how each kind of throw becomes an outcome, signal
 * order and thread, refusing a second start, cancellation, destruction while work runs or is
 * queued, and retire().
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uJob.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An outcome carrying one value, to show that what the work returns reaches outcome().
struct TCount : TOutcome {
    int value = 0;
};

// Runs the event loop until `job` has finished, or a generous time-out.
bool WaitFinished(TJobBase &job)
{
    QSignalSpy finished(&job, &TJobBase::finished);
    // isRunning is checked first because the job may already have finished, and the spy would then
    // wait for a signal that never comes.
    return !job.isRunning() || finished.wait(30000);
}

// Holds a worker until released: work that is surely running or surely queued.
struct TGate {
    // entered tells the test the worker is inside the work; open lets it go on.
    std::atomic_bool entered{false};
    std::atomic_bool open{false};

    // Polls each millisecond. Passing the job's stop token lets a cancel release the gate as well
    // as open.
    void Pass(std::stop_token stop = {})
    {
        entered = true;
        while (!open && !stop.stop_requested())
            QThread::msleep(1);
    }
    void WaitEntered()
    {
        while (!entered)
            QThread::msleep(1);
    }
};

} // namespace

TEST(Job, OutcomeOfEachWayWorkEnds)
{
    // A normal return keeps the result with ok set. EAppError fills message and details, and
    // ECancelled sets cancelled and message. A std::exception gives its what() text, reworded when
    // setUnexpectedWording is set. Any other thrown value gives a fixed sentence.
    const struct {
        const char *name;
        std::function<TCount(const TJobContext &)> work;
        std::function<QString(const QString &)> wording;
        TCount expected;
    } cases[] = {
        {"ok", [](const TJobContext &) { TCount c; c.ok = true; c.value = 7; return c; }, {},
         [] { TCount c; c.ok = true; c.value = 7; return c; }()},
        {"failure with details", [](const TJobContext &) -> TCount { throw EAppError("Disk full.", "raw words"); }, {},
         [] { TCount c; c.message = "Disk full."; c.details = "raw words"; return c; }()},
        {"cancelled", [](const TJobContext &) -> TCount { throw ECancelled("Stopped."); }, {},
         [] { TCount c; c.cancelled = true; c.message = "Stopped."; return c; }()},
        {"unexpected", [](const TJobContext &) -> TCount { throw std::runtime_error("bad thing"); }, {},
         [] { TCount c; c.message = "bad thing"; return c; }()},
        {"unexpected, worded", [](const TJobContext &) -> TCount { throw std::runtime_error("bad thing"); },
         [](const QString &what) { return "It broke: " + what; },
         [] { TCount c; c.message = "It broke: bad thing"; return c; }()},
        {"not an exception", [](const TJobContext &) -> TCount { throw 42; }, {},
         [] { TCount c; c.message = "The work failed unexpectedly."; return c; }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TJob<TCount> job;
        if (c.wording)
            job.setUnexpectedWording(c.wording);
        ASSERT_TRUE(job.start(c.work));
        ASSERT_TRUE(WaitFinished(job));
        const TCount &got = job.outcome();
        EXPECT_EQ(got.ok, c.expected.ok);
        EXPECT_EQ(got.cancelled, c.expected.cancelled);
        EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.details, c.expected.details);
        EXPECT_EQ(got.value, c.expected.value);
    }
}

TEST(Job, ProgressInOrderThenFinishedOnceOnTheJobsThread)
{
    TJob<TCount> job;
    QStringList seen;
    QList<QThread *> threads;
    // Records each signal's text and delivery thread so that order and thread are checked
    // together.
    QObject::connect(&job, &TJobBase::progress, [&](int done, int total, const QString &text) {
        seen << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(text);
        threads << QThread::currentThread();
    });
    QObject::connect(&job, &TJobBase::finished, [&] {
        seen << QStringLiteral("finished %1").arg(job.outcome().value);
        threads << QThread::currentThread();
        EXPECT_FALSE(job.isRunning());
    });
    TGate gate;
    // The gate keeps this work inside the worker, so the second start below surely meets a running
    // job.
    ASSERT_TRUE(job.start([&gate](const TJobContext &context) {
        gate.Pass();
        context.say(QStringLiteral("reading"));
        for (int i = 1; i <= 50; ++i)
            context.progress(i, 50);
        context.say(QStringLiteral("writing"));
        TCount count;
        count.value = 50;
        return count;
    }));
    EXPECT_FALSE(job.start([](const TJobContext &) { return TCount(); })) << "a second start while one runs";
    gate.WaitEntered();
    gate.open = true;
    ASSERT_TRUE(WaitFinished(job));
    QTest::qWait(50); // nothing more may come

    // say() arrives as progress 0 of 0 carrying the text, and progress() as done/total with empty
    // text. So 1 + 50 + 1 progress signals are expected in sending order, then exactly one
    // finished.
    QStringList expected = {QStringLiteral("0/0 reading")};
    for (int i = 1; i <= 50; ++i)
        expected << QStringLiteral("%1/50 ").arg(i);
    expected << QStringLiteral("0/0 writing") << QStringLiteral("finished 50");
    EXPECT_EQ(seen, expected);
    // Every signal is delivered on the test's own thread, even though the worker sent it.
    EXPECT_EQ(threads, QList<QThread *>(seen.size(), QThread::currentThread()));

    // Ended, the job takes work again.
    ASSERT_TRUE(job.start([](const TJobContext &) { TCount count; count.value = 1; return count; }));
    ASSERT_TRUE(WaitFinished(job));
    EXPECT_EQ(seen.last(), QStringLiteral("finished 1"));
}

TEST(Job, CancelReachesTheWorkThroughItsStopToken)
{
    TJob<TCount> job;
    TGate gate;
    ASSERT_TRUE(job.start([&gate](const TJobContext &context) -> TCount {
        gate.Pass(context.stop);
        // Cancel reaches the work only through the token. The work must turn it into ECancelled
        // for the outcome to show cancelled.
        if (context.stop.stop_requested())
            throw ECancelled("Stopped.");
        return {};
    }));
    gate.WaitEntered();
    job.cancel();
    ASSERT_TRUE(WaitFinished(job));
    EXPECT_TRUE(job.outcome().cancelled);
    EXPECT_EQ(job.outcome().message, QStringLiteral("Stopped."));
}

TEST(Job, DestroyedWhileRunningWaitsForItsWorkAndSendsNothing)
{
    std::atomic_bool workEnded{false};
    bool sent = false;
    TGate gate;
    {
        TJob<TCount> job;
        QObject::connect(&job, &TJobBase::finished, [&sent] { sent = true; });
        QObject::connect(&job, &TJobBase::progress, [&sent] { sent = true; });
        ASSERT_TRUE(job.start([&](const TJobContext &context) {
            gate.Pass(context.stop);
            QThread::msleep(100); // still at work after the stop
            context.say(QStringLiteral("late"));
            workEnded = true;
            return TCount();
        }));
        gate.WaitEntered();
    }
    // The destructor must block until the work returns, since the work still uses this test's
    // locals by reference.
    EXPECT_TRUE(workEnded) << "the destructor returned while its work was running";
    QTest::qWait(50);
    // Fifty milliseconds of event loop, so any queued signal from the late say() or the end of the
    // work would have landed.
    EXPECT_FALSE(sent);
}

TEST(Job, DestroyedBeforeItsWorkBeganItNeverBegins)
{
    // One thread only, so the second job's work queues behind the first, which the gate holds.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    TGate gate;
    std::atomic_bool secondRan{false};
    TJob<TCount> first(nullptr, &pool);
    ASSERT_TRUE(first.start([&gate](const TJobContext &) { gate.Pass(); return TCount(); }));
    gate.WaitEntered();
    {
        TJob<TCount> second(nullptr, &pool);
        ASSERT_TRUE(second.start([&secondRan](const TJobContext &) { secondRan = true; return TCount(); }));
    } // queued behind the first: the destructor need not wait for it
    gate.open = true;
    pool.waitForDone();
    // Destroying the second job took its queued work off the pool before it ever began.
    EXPECT_FALSE(secondRan);
}

TEST(Job, RetiredJobSendsNothingAndGoesWhenItsWorkEnds)
{
    // Kept on the heap and never deleted here: after retire the job must delete itself once its
    // work ends, which the QPointer shows by going null.
    auto *job = new TJob<TCount>();
    QPointer<TJobBase> watched(job);
    bool sent = false;
    QObject::connect(job, &TJobBase::finished, [&sent] { sent = true; });
    TGate gate;
    ASSERT_TRUE(job->start([&gate](const TJobContext &context) { gate.Pass(context.stop); return TCount(); }));
    gate.WaitEntered();
    job->retire(); // cancels, so the gate lets the work go
    const QDeadlineTimer deadline(30000);
    while (watched && !deadline.hasExpired())
        QTest::qWait(5);
    EXPECT_TRUE(watched.isNull()) << "the retired job was not deleted";
    EXPECT_FALSE(sent);
}
