/*
 * Compares EstimateBookSize with the size of a really built APK under several picture settings,
 * then checks the store limit per format and the cancelling of an estimate. The suite makes one
 * key store and one set of pictures for all tests: eight noisy JPEG photos, a two-tone PNG, an
 * enlarged noisy PNG and a small GIF from the test data. Built publishes a book from those
 * pictures into the test's own folder and returns the size of the resulting file.
 */
#include "AppErrors.h"
#include "BookFixture.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uBookSize.h"
#include "uFlipImagePublish.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class BookSize : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Allocated once per suite so the key store and pictures outlive single tests;
        // TearDownTestSuite deletes it.
        sShared = new TempFolder;
        sKeyStore = PrepareBookBuilds(*sShared);
        // Photos like a phone's, drawings and a GIF: the kinds that weigh differently.
        for (int i = 0; i < 8; ++i)
            sPictures << sShared->write(QStringLiteral("photo%1.jpg").arg(i), Encoded(NoisyPhoto(900, 600, quint32(i)), "jpeg"));
        sPictures << sShared->write(QStringLiteral("plan.png"), Encoded(Halves(400, 300, qRgb(240, 240, 240), qRgb(20, 60, 200)), "png"));
        sPictures << sShared->write(QStringLiteral("sketch.png"), Encoded(NoisyPhoto(300, 200, 99).scaled(600, 400), "png"));
        sPictures << QStringLiteral(TESSALY_TEST_DATA_DIR "/blue-40x40.gif");
    }
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
    }

    qint64 Built(const TBook &book)
    {
        TBuildInput input;
        input.book = book;
        // Names, package and version are fixed, so only the picture settings differ between cases.
        input.book.appName = QStringLiteral("Sizes");
        input.book.packagePrefix = QStringLiteral("com.example");
        input.book.packageName = QStringLiteral("sizes");
        input.book.versionName = QStringLiteral("1.0");
        input.book.destination = fTemp.file(QStringLiteral("Sizes.apk"));
        input.key = {sKeyStore, BookKeyAlias, BookKeyPassword, BookKeyPassword};
        input.pictures = sPictures;
        // The publish result is not inspected; only the size of the destination file is returned.
        TFlipImagePublish(input, {}).PublishApplication();
        return QFileInfo(input.book.destination).size();
    }

    static inline TempFolder *sShared = nullptr;
    static inline QString sKeyStore;
    static inline QStringList sPictures;
    TempFolder fTemp;
};

} // namespace

TEST_F(BookSize, TheEstimateIsWithinATenthOfTheBuiltBook)
{
    const struct {
        const char *what;
        bool keepJpeg;
        int maxSide;
        bool thumbnails;
    } cases[] = {
        {"pictures as PNG", false, 0, false},
        {"photos kept as JPEG", true, 0, false},
        {"photos kept and made smaller, with thumbnails", true, 500, true},
        {"made smaller, with thumbnails", false, 500, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TBook book;
        book.keepJpeg = c.keepJpeg;
        book.maxSide = c.maxSide;
        book.thumbnails = c.thumbnails;
        const TSizeEstimate estimate = EstimateBookSize(sPictures, book, TBookFormat::apk);
        const qint64 built = Built(book);
        // The tolerance is a tenth of the built size. For example, a 2,000,000-byte book passes
        // with any estimate from 1,800,000 to 2,200,000.
        EXPECT_NEAR(double(estimate.bytes), double(built), 0.1 * double(built)) << estimate.bytes << " for " << built;
        EXPECT_EQ(estimate.limit, StoreLimitFor(TBookFormat::apk));
        EXPECT_FALSE(estimate.overLimit());
    }
}

TEST_F(BookSize, TheLimitIsTheFormatsAndAStoppedEstimateEndsAsCancelled)
{
    // The format is taken from the destination's extension.
    EXPECT_EQ(FormatOf(QStringLiteral("/books/Trip.aab")), TBookFormat::bundle);
    EXPECT_EQ(FormatOf(QStringLiteral("/books/Trip.apk")), TBookFormat::apk);
    EXPECT_LT(StoreLimitFor(TBookFormat::apk), StoreLimitFor(TBookFormat::bundle));
    // A single byte above the APK limit already counts as over it.
    EXPECT_TRUE((TSizeEstimate{StoreLimitFor(TBookFormat::apk) + 1, StoreLimitFor(TBookFormat::apk)}.overLimit()));

    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so the estimate throws ECancelled instead of
    // returning.
    EXPECT_THROW(EstimateBookSize(sPictures, TBook{}, TBookFormat::apk, stop.get_token()), ECancelled);
}
