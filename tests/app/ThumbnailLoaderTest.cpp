/*
 * Tests TThumbnailLoader by spying on its decoded, failed, progress and idle signals. A request
 * takes an id and a file path, decoding happens in the background, and results arrive through the
 * event loop. WaitIdle waits for a fresh idle signal and then lets late results arrive, so each
 * test checks a whole batch. The tests cover reduced-size decoding and failures, cancelling, a
 * repeated id, and destruction during decoding with an injected slow decode function.
 */
#include "StripTestSupport.h"
#include "uThumbnailLoader.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <memory>

using namespace testsupport;

namespace {

class ThumbnailLoader : public testing::Test {
protected:
    // Runs once for the suite so that failure messages have program text.
    static void SetUpTestSuite() { LoadProgramLanguage(); }
    // Waits for the end of the batch, then lets any stray late result arrive.
    bool WaitIdle()
    {
        // Counts the idle signals already seen, so that an earlier batch's idle signal does not
        // end the wait.
        const qsizetype before = fIdle.count();
        const bool ended = WaitUntil([&] { return fIdle.count() > before; });
        QTest::qWait(100);
        return ended;
    }
    QList<quint64> Ids(const QSignalSpy &spy) const
    {
        QList<quint64> ids;
        for (const QList<QVariant> &args : spy)
            ids << args.at(0).value<quint64>();
        // Sorted so that the comparison does not depend on the order in which workers finish.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<int> LastProgress() const
    {
        // The first two arguments of the most recent progress signal, or an empty list if none was
        // sent.
        return fProgress.isEmpty() ? QList<int>{}
                                   : QList<int>{fProgress.last().at(0).toInt(), fProgress.last().at(1).toInt()};
    }

    TempFolder fFolder;
    // Declared before the spies because members are built in declaration order, and each spy
    // connects to this loader.
    TThumbnailLoader fLoader{QSize(150, 180)};
    QSignalSpy fDecoded{&fLoader, &TThumbnailLoader::decoded};
    QSignalSpy fFailed{&fLoader, &TThumbnailLoader::failed};
    QSignalSpy fProgress{&fLoader, &TThumbnailLoader::progress};
    QSignalSpy fIdle{&fLoader, &TThumbnailLoader::idle};
};

TEST_F(ThumbnailLoader, DecodesAtTheReducedSizeAndReportsFailures)
{
    // A 1200×600 picture fitted into 150×180 keeps its aspect ratio. Width limits the scale to
    // 150/1200 = 0.125, giving 150×75.
    fLoader.request(1, WritePicture(fFolder, "wide.jpg", 1200, 600, qRgb(200, 0, 0)));
    fLoader.request(2, fFolder.write("notes.jpg", "not a picture"));
    // This path is never written, so the file is missing. Request 2 is text with a picture name.
    fLoader.request(3, fFolder.file("missing.png"));
    ASSERT_TRUE(WaitIdle());

    ASSERT_EQ(fDecoded.count(), 1);
    EXPECT_EQ(fDecoded.at(0).at(0).value<quint64>(), 1u);
    const QImage thumbnail = fDecoded.at(0).at(1).value<QImage>();
    EXPECT_EQ(thumbnail.size(), QSize(150, 75));
    // The centre pixel of the red fill. JPEG is lossy, so only a threshold is checked.
    EXPECT_GT(QColor(thumbnail.pixel(75, 37)).red(), 150);
    EXPECT_EQ(Ids(fFailed), (QList<quint64>{2, 3}));
    for (const QList<QVariant> &failure : std::as_const(fFailed))
        EXPECT_FALSE(failure.at(1).toString().isEmpty());
    EXPECT_EQ(LastProgress(), (QList<int>{3, 3}));
    EXPECT_EQ(fIdle.count(), 1);
    EXPECT_EQ(fLoader.pendingCount(), 0);
}

TEST_F(ThumbnailLoader, CancelledDecodesNeverReport)
{
    const QString picture = WritePicture(fFolder, "p.png", 300, 200, qRgb(0, 0, 200));
    for (quint64 id = 1; id <= 30; ++id)
        fLoader.request(id, picture);
    // Nothing is delivered before the event loop runs, so every cancel here is in time.
    fLoader.cancel({1, 2, 3, 10, 30, 99});
    ASSERT_TRUE(WaitIdle());

    QList<quint64> expected;
    for (quint64 id = 1; id <= 30; ++id) {
        if (!QList<quint64>{1, 2, 3, 10, 30}.contains(id))
            expected << id;
    }
    EXPECT_EQ(Ids(fDecoded), expected);
    // The five cancelled requests leave the batch total as well, so progress ends at 25 out of 25.
    EXPECT_EQ(LastProgress(), (QList<int>{25, 25}));

    for (quint64 id = 100; id < 130; ++id)
        fLoader.request(id, picture);
    fLoader.cancelAll();
    ASSERT_TRUE(WaitIdle());
    // None of requests 100–129 may be decoded, so the count stays at the 25 from the first batch.
    EXPECT_EQ(fDecoded.count(), 25);
    EXPECT_EQ(LastProgress(), (QList<int>{0, 0}));

    // A new batch after a cancelled one counts from the start.
    fLoader.request(200, picture);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Ids(fDecoded).last(), 200u);
    EXPECT_EQ(LastProgress(), (QList<int>{1, 1}));
}

TEST_F(ThumbnailLoader, RepeatedRequestReportsOnlyTheLast)
{
    fLoader.request(7, fFolder.write("bad.png", "broken"));
    QThread::msleep(200); // the first decode has most likely ended; its result waits in the queue
    fLoader.request(7, WritePicture(fFolder, "good.png", 40, 40, qRgb(0, 200, 0)));
    ASSERT_TRUE(WaitIdle());
    // Only the result of the second request for id 7 is reported. The queued failure of the first
    // is dropped.
    EXPECT_EQ(Ids(fDecoded), QList<quint64>{7});
    EXPECT_EQ(fFailed.count(), 0);
    EXPECT_EQ(LastProgress(), (QList<int>{1, 1}));
}

TEST(ThumbnailLoaderLifetime, DestroyedWhileDecodingWaitsForItsWorkers)
{
    // Counted apart from the loader, so they can be read once it is gone.
    const auto begun = std::make_shared<std::atomic_int>(0);
    const auto running = std::make_shared<std::atomic_int>(0);
    // The injected decoder sleeps 300 ms per picture, so workers are certainly busy when the
    // loader is destroyed. The shared counters outlive the loader.
    const auto slowDecode = [begun, running](const QString &, QSize) {
        ++*begun;
        ++*running;
        QThread::msleep(300);
        --*running;
        return Filled(10, 10, qRgb(10, 20, 30));
    };
    auto loader = std::make_unique<TThumbnailLoader>(QSize(150, 180), nullptr, slowDecode);
    QSignalSpy decoded(loader.get(), &TThumbnailLoader::decoded);
    for (quint64 id = 0; id < 20; ++id)
        loader->request(id, QStringLiteral("p.jpg"));
    const QDeadlineTimer deadline(30000);
    // Polls without an event loop until at least one worker has started, for up to 30 s.
    while (*begun == 0 && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_GT(*begun, 0);

    // The destructor must wait for running decodes, so no worker is still counted right after it
    // returns.
    loader.reset();
    EXPECT_EQ(*running, 0) << "the loader was gone while a worker still decoded";
    // Delivers any queued results. None may reach the spy once the loader is gone.
    QTest::qWait(50);
    EXPECT_EQ(decoded.count(), 0);
}

} // namespace
