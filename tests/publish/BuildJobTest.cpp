#include "AppErrors.h"
#include "AppUtils.h"
#include "BookFixture.h"
#include "PictureFixtures.h"
#include "StandInTools.h"
#include "uBuildJob.h"
#include "uLangIds.h"
#include "uProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

using testsupport::PrepareBookBuilds;
using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// What a receiver on the test's thread saw, in arrival order.
struct TSeen {
    QStringList events;
    bool offThread = false;
    int finishedCount = 0;
    TBuildResult result;
};

class BuildJobTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        sShared = new TempFolder;
        PrepareBookBuilds(*sShared);
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        picture.save(sShared->file(QStringLiteral("page.png")));
    }
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
    }

    void SetUp() override
    {
        fRealJava = JavaCommand;
        // A work folder of this test's own: builds in other test processes come and go meanwhile.
        fCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(fTemp.file(QStringLiteral("cache"))));
        fInput.pictures = QStringList(8, sShared->file(QStringLiteral("page.png")));
        fInput.book.thumbnails = true;
        TSigningKey &key = fInput.key;
        TBook &book = fInput.book;
        key.storePath = sShared->file(QStringLiteral("books.key"));
        key.storePassword = key.keyPassword = QStringLiteral("secret123");
        key.alias = QStringLiteral("books");
        book.appName = QStringLiteral("Book");
        book.destination = fTemp.write(QStringLiteral("Book.apk"), "the old book");
        book.packagePrefix = QStringLiteral("com.example.books");
        book.packageName = QStringLiteral("album");
        book.versionName = QStringLiteral("1.0");
        fStagingBefore = StagingFolders();
    }
    void TearDown() override
    {
        JavaCommand = fRealJava;
        qputenv("XDG_CACHE_HOME", fCacheHome);
    }

    static QStringList StagingFolders()
    {
        return QDir(TPublish::BuildWorkFolder()).entryList({QStringLiteral("FlipImage*")}, QDir::Dirs);
    }

    // The runtime as the build sees it, except that the signer is `signer` (a shell command line).
    void ReplaceSigner(const QString &signer)
    {
        const QString script = fTemp.write(
            QStringLiteral("java"),
            testsupport::StandInJava(QStringLiteral("JarSigner.jar"), signer, fRealJava.program).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        JavaCommand.program = script;
    }

    // Runs a build to its end; `onEvent` may cancel it when an event arrives.
    TSeen Run(const std::function<void(TBuildJob &, const QString &event)> &onEvent = {})
    {
        TSeen seen;
        TBuildJob job;
        QObject receiver;
        QThread *const testThread = QThread::currentThread();
        const auto record = [&](const QString &event) {
            seen.offThread = seen.offThread || QThread::currentThread() != testThread;
            seen.events << event;
            if (onEvent)
                onEvent(job, event);
        };
        QObject::connect(&job, &TBuildJob::message, &receiver, record);
        QObject::connect(&job, &TBuildJob::pictureProgress, &receiver,
                         [&](int done, int total) { record(QStringLiteral("picture %1/%2").arg(done).arg(total)); });
        QObject::connect(&job, &TBuildJob::finished, &receiver, [&](const TBuildResult &result) {
            ++seen.finishedCount;
            seen.result = result;
            record(QStringLiteral("finished"));
        });
        QSignalSpy finished(&job, &TBuildJob::finished);
        EXPECT_TRUE(job.start(fInput));
        EXPECT_FALSE(job.start(fInput)) << "a second build must wait for the first";
        EXPECT_TRUE(finished.wait(180000));
        QCoreApplication::processEvents(); // the receiver's own queued copy of `finished`
        return seen;
    }

    void ExpectNothingLeft()
    {
        EXPECT_EQ(ReadAll(fInput.book.destination), QByteArray("the old book"));
        EXPECT_EQ(StagingFolders(), fStagingBefore);
        // The archive is made beside the destination, under a hidden name.
        EXPECT_EQ(QDir(fTemp.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("Book.apk"), QStringLiteral("java")}));
    }

    static inline TempFolder *sShared = nullptr;
    TJavaCommand fRealJava;
    QByteArray fCacheHome;
    TempFolder fTemp;
    TBuildInput fInput;
    QStringList fStagingBefore;
};

} // namespace

TEST_F(BuildJobTest, ReportsInOrderOnTheReceiversThreadAndEndsOnce)
{
    const TSeen seen = Run();
    ASSERT_TRUE(seen.result.ok) << seen.result.message.toStdString() << seen.result.details.toStdString();
    EXPECT_FALSE(seen.offThread);
    EXPECT_EQ(seen.finishedCount, 1);
    EXPECT_EQ(seen.result.apkPath, fInput.book.destination);
    EXPECT_EQ(seen.result.certificateSha256.size(), 32 * 3 - 1);
    EXPECT_TRUE(ReadAll(seen.result.apkPath).startsWith("PK"));

    // The manifest is made while the pictures are converted; its message comes once both are done.
    QStringList expected = {LangText(lang::lsProgressAddingContent)};
    for (int i = 1; i <= 8; ++i)
        expected << QStringLiteral("picture %1/8").arg(i);
    expected << LangText(lang::lsProgressManifestDone) << LangText(lang::lsProgressContentDone) << LangText(lang::lsProgressPacking)
             << LangFormat(lang::lsProgressSigning, {fInput.key.storePath}) << LangText(lang::lsProgressSigningWait)
             << QStringLiteral("finished");
    EXPECT_EQ(seen.events, expected);
    EXPECT_EQ(StagingFolders(), fStagingBefore);
}

// Cancelled while pictures convert, and while the signer runs (a stand-in that would take 30 s):
// the staging folder goes, the old APK stays byte for byte, and the result says cancelled.
TEST_F(BuildJobTest, CancelLeavesNothingBehindAtEveryMoment)
{
    ReplaceSigner(QStringLiteral("exec sleep 30"));
    const QString moments[] = {QStringLiteral("picture 1/8"), LangText(lang::lsProgressSigningWait)};
    for (const QString &moment : moments) {
        QElapsedTimer clock;
        clock.start();
        const TSeen seen = Run([&](TBuildJob &job, const QString &event) {
            if (event == moment)
                job.cancel();
        });
        EXPECT_TRUE(seen.result.cancelled) << moment.toStdString() << ": " << seen.result.message.toStdString();
        EXPECT_FALSE(seen.result.ok);
        EXPECT_EQ(seen.result.message, LangText(lang::lsBuildCancelled));
        EXPECT_LT(clock.elapsed(), 25000) << "the stand-in signer was not stopped";
        ExpectNothingLeft();
    }
}

// Thirty photos of 3000 x 2000, cancelled early, among the pictures and while signing (the
// signer a stand-in that would take 30 s). The count, read the way a window shows it (a timer
// looks at the latest value), moves with the pictures rather than jumping at their end; each
// cancel ends the build soon, with nothing left beside the destination. The time from the cancel
// to the end is measured and shown; the goal of 2 s is held by benchmarks/cancel.sh, and the
// bound here is loose enough for the sanitizer build.
TEST_F(BuildJobTest, ThirtyPhotosCountAsTheyFinishAndACancelEndsSoonAtEveryMoment)
{
    constexpr int Count = 30;
    TempFolder photos;
    fInput.pictures.clear();
    for (int i = 0; i < Count; ++i) {
        fInput.pictures << photos.file(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::NoisyPhoto(3000, 2000, quint32(i)).save(fInput.pictures.last(), "JPEG", 90));
    }
    fInput.book.thumbnails = true;
    ReplaceSigner(QStringLiteral("exec sleep 30"));
    const QString signing = LangText(lang::lsProgressSigningWait);
    const QString moments[] = {LangText(lang::lsProgressAddingContent), QStringLiteral("picture 15/30"), signing};
    for (const QString &moment : moments) {
        SCOPED_TRACE(moment.toStdString());
        int latest = 0;
        bool signingSaid = false;
        std::set<int> shown;
        // Qt paints large areas on its shared threads: a build that holds them leaves a window
        // waiting. A task put there now and then shows how long painting would wait.
        QElapsedTimer probeClock;
        probeClock.start();
        std::atomic<qint64> longestWait{0};
        std::atomic<bool> probing{false};
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (!signingSaid)
                shown.insert(latest);
            if (!probing.exchange(true)) {
                const qint64 posted = probeClock.elapsed();
                QThreadPool::globalInstance()->start([&, posted] {
                    longestWait = std::max<qint64>(longestWait, probeClock.elapsed() - posted);
                    probing = false;
                });
            }
        });
        sampler.start(20);
        QElapsedTimer clock;
        qint64 cancelledAt = -1;
        qint64 endedAt = -1;
        clock.start();
        const TSeen seen = Run([&](TBuildJob &job, const QString &event) {
            if (event.startsWith(QStringLiteral("picture ")))
                latest = event.section(u' ', 1).section(u'/', 0, 0).toInt();
            signingSaid = signingSaid || event == signing;
            if (event == moment) {
                cancelledAt = clock.elapsed();
                job.cancel();
            }
            if (event == QStringLiteral("finished"))
                endedAt = clock.elapsed();
        });
        sampler.stop();
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_LT(longestWait, 1000) << "ms a task on Qt's shared threads waited during the build";
        ASSERT_GE(cancelledAt, 0) << "the moment never came";
        EXPECT_TRUE(seen.result.cancelled) << seen.result.message.toStdString();
        EXPECT_EQ(seen.result.message, LangText(lang::lsBuildCancelled));
        std::cout << "cancel at \"" << moment.toStdString() << "\": the build ended " << endedAt - cancelledAt << " ms later\n";
        EXPECT_LT(endedAt - cancelledAt, 20000);
        ExpectNothingLeft();
        if (moment == signing) {
            shown.erase(0);
            EXPECT_GE(shown.size(), 10u) << "distinct picture counts shown before signing";
        }
    }
}

TEST_F(BuildJobTest, ASignerThatConfirmsNothingFails)
{
    const struct {
        QString signer;
        QString reason;
    } cases[] = {
        {QStringLiteral("exit 0"), QStringLiteral("The signing tool ended without a word.")},
        {QStringLiteral("echo done; exit 0"), QStringLiteral("The signing tool did not confirm the signature.")},
    };
    for (const auto &c : cases) {
        ReplaceSigner(c.signer);
        const TSeen seen = Run();
        EXPECT_FALSE(seen.result.ok) << c.signer.toStdString();
        EXPECT_FALSE(seen.result.cancelled);
        EXPECT_EQ(seen.result.message, LangFormat(lang::lsSignFailed, {c.reason}));
        EXPECT_EQ(ReadAll(fInput.book.destination), QByteArray("the old book"));
    }
}

TEST_F(BuildJobTest, ADestinationThatIsAnInputIsRefusedBeforeAnythingRuns)
{
    const QString picture = fTemp.write(QStringLiteral("page.png"), ReadAll(sShared->file(QStringLiteral("page.png"))));
    const QString project = fTemp.write(QStringLiteral("book.xml"), "<project/>");
    const QString icon = fTemp.write(QStringLiteral("icon.png"), ReadAll(sShared->file(QStringLiteral("page.png"))));
    fInput.pictures << picture;
    fInput.book.icon = icon;
    fInput.projectFile = project;
    const struct {
        QString destination;
        QString role;
    } cases[] = {
        {fInput.key.storePath, QStringLiteral("the key store")},
        {fTemp.path() + QStringLiteral("./page.png"), QStringLiteral("a picture")},
        {icon, QStringLiteral("the icon")},
        {project, QStringLiteral("the project file")},
    };
    for (const auto &c : cases) {
        const QByteArray before = ReadAll(c.destination);
        fInput.book.destination = c.destination;
        const TSeen seen = Run();
        EXPECT_FALSE(seen.result.ok);
        EXPECT_EQ(seen.result.message, LangFormat(lang::lsDestinationIsInput, {c.destination, c.role}));
        EXPECT_EQ(seen.events.size(), 1) << "nothing may run before the refusal";
        EXPECT_EQ(ReadAll(c.destination), before);
    }
}
