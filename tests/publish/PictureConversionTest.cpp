/*
 * Checks picture conversion inside a book build and on its own. Broken pictures or icons stop the
 * build with a message naming the file and leave no APK, and a HEIF file goes in byte for byte.
 * Write failures name the folder and the system's error text. Very large photos are stored upright
 * with thumbnails, and a stop request ends the codecs and MakeBookPicture as a cancel. The fixture
 * prepares a signing key store and a good picture once per suite and fills a fresh TBuildInput for
 * each test. A lowered file size limit makes writes fail as on a full disk.
 */
#include "AppErrors.h"
#include "BookFixture.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uBookPicture.h"
#include "uConvertImage.h"
#include "uFlipImagePublish.h"
#include "uJpegCodec.h"
#include "uLangIds.h"
#include "uPngWriter.h"
#include "uResample.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace testsupport;

namespace {

constexpr QRgb Red = qRgb(220, 20, 20);
constexpr QRgb Blue = qRgb(20, 20, 220);

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Seed 7 makes the noise the same on each run. Random pixels hardly compress, so a 300x300 PNG of
// it is far larger than the 16384-byte limit used below.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}


// Reads only the size from the header, so the hundred-megapixel entries are checked without being
// decoded.
QSize HeaderSize(const QByteArray &picture)
{
    QBuffer buffer;
    buffer.setData(picture);
    return QImageReader(&buffer).size();
}


// The system's text for an errno value, in the form the expected write-failure messages contain
// it.
QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Files written past `bytes` fail with EFBIG, as on a full disk; also for root.
class TFileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back.
    // SIGXFSZ is ignored first because its default action ends the process. With it ignored, the
    // write fails with EFBIG instead.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &fSaved);
        fSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limits and the earlier handler, so later writes run without a limit.
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fSaved);
        std::signal(SIGXFSZ, fSignal);
    }

private:
    rlimit fSaved{};
    void (*fSignal)(int) = nullptr;
};

class PictureConversion : public ::testing::Test {
public:
    // One folder for the whole suite holds the key store and the good picture that every test
    // starts from. It lives until TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        sShared = new TempFolder;
        sStore = PrepareBookBuilds(*sShared);
        sGood = sShared->write(QStringLiteral("good.png"), Encoded(Filled(50, 70, Blue), "png"));
    }
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
    }

    // Each test starts with the shared good picture as its only picture and a key from the shared
    // store. The APK goes under the test's own folder, so a leftover from one test cannot show in
    // another.
    void SetUp() override
    {
        fInput.pictures = {sGood};
        TSigningKey &key = fInput.key;
        TBook &book = fInput.book;
        key.storePath = sStore;
        key.storePassword = BookKeyPassword;
        key.alias = BookKeyAlias;
        key.keyPassword = BookKeyPassword;
        book.appName = QStringLiteral("Book");
        book.destination = fTemp.file(QStringLiteral("out/Book.apk"));
        book.packagePrefix = QStringLiteral("com.example");
        book.packageName = QStringLiteral("book");
        book.versionName = QStringLiteral("1.0");
    }

    QString build() const { return TFlipImagePublish(fInput).PublishApplication(); }

    static inline TempFolder *sShared = nullptr;
    static inline QString sStore;
    static inline QString sGood;
    TempFolder fTemp;
    TBuildInput fInput;
};

} // namespace

TEST_F(PictureConversion, BrokenPicturesAndIconsFailTheBuildNamingTheFile)
{
    const QByteArray png = Encoded(Noise(120, 90), "png");
    const QByteArray heif = HeifLike();
    const QString bomb = fTemp.write(QStringLiteral("in/bomb.png"), PngDeclaring(60000, 60000));
    // The cases are an empty file, text in a file named .jpg, a PNG declaring 60000 x 60000, a PNG
    // cut in half, a HEIF missing its last 50 bytes and a HEIF of only its first 24 bytes.
    const struct {
        QString path;
        QString exactly; // empty: string 115 with any reason
    } cases[] = {
        {fTemp.write(QStringLiteral("in/x.jpg"), {}), {}},
        {fTemp.write(QStringLiteral("in/.jpg"), "These are my holiday notes, not a picture.\n"), {}},
        {bomb, LangFormat(lang::lsBuildPictureTooLarge, {bomb, 60000, 60000, 268})},
        {fTemp.write(QStringLiteral("in/truncated.png"), png.left(png.size() / 2)), {}},
        {fTemp.write(QStringLiteral("in/truncated.heic"), heif.left(heif.size() - 50)), {}},
        {fTemp.write(QStringLiteral("in/brands-only.heic"), heif.left(24)), {}},
    };
    const TBuildInput base = fInput;
    for (const auto &c : cases) {
        for (const bool asIcon : {false, true}) {
            SCOPED_TRACE(c.path.toStdString() + (asIcon ? " as the icon" : " as a picture"));
            // Resetting from base keeps a picture or icon added in the last round from carrying
            // over.
            fInput = base;
            fInput.book.thumbnails = true;
            if (asIcon)
                fInput.book.icon = c.path;
            else
                fInput.pictures << c.path;
            try {
                build();
                ADD_FAILURE() << "built";
            } catch (const EAppError &error) {
                if (c.exactly.isEmpty())
                    EXPECT_TRUE(IsMessageWithAnyReason(error.message(), lang::lsBuildNotAPicture, {c.path}));
                else
                    EXPECT_EQ(error.message(), c.exactly);
            }
            // A failed build leaves no APK behind.
            EXPECT_TRUE(QDir(fTemp.file(QStringLiteral("out"))).entryList({QStringLiteral("*.apk")}).isEmpty());
        }
    }
}

TEST_F(PictureConversion, HeifPictureGoesIntoTheBookUnchanged)
{
    // The good picture becomes images0 and the HEIF images1. The HEIF's bytes must match the
    // source's, even under a .png name.
    fInput.pictures << fTemp.write(QStringLiteral("in/photo.heic"), HeifLike());
    const auto entries = ReadApk(build());
    EXPECT_EQ(entries.at(QStringLiteral("assets/images1.png")).first, HeifLike());
    EXPECT_EQ(HeaderSize(entries.at(QStringLiteral("assets/images0.png")).first), QSize(50, 70));
}

TEST_F(PictureConversion, WriteFailuresNameTheFolderAndTheSystemsReason)
{
    const QString picture = fTemp.write(QStringLiteral("in/noise.png"), Encoded(Noise(300, 300), "png"));
    const QString heif = fTemp.write(QStringLiteral("in/photo.heic"), HeifLike());
    const QString blocker = fTemp.write(QStringLiteral("blocker"), "a file where a folder should be");
    const QString folder = fTemp.file(QStringLiteral("full"));
    QDir().mkpath(folder);
    // The blocker is a file, so any path below it fails with ENOTDIR. In the full folder, writes
    // pass the size limit and fail with EFBIG. The HEIF copy gets a 100-byte limit.
    const struct {
        const char *what;
        std::function<void()> write;
        QString folder;
        int error;
        rlim_t sizeLimit; // 0: none
    } cases[] = {
        {"png", [&] { ConvertImage(picture, blocker + QStringLiteral("/images0.png")); }, blocker, ENOTDIR, 0},
        {"jpeg", [&] { ConvertImage(picture, blocker + QStringLiteral("/images0.jpg")); }, blocker, ENOTDIR, 0},
        {"copy", [&] { ConvertImage(heif, blocker + QStringLiteral("/images0.png")); }, blocker, ENOTDIR, 0},
        {"thumbnail", [&] { TFlipImagePublish::MakeThumbnail(QImage(picture), blocker + QStringLiteral("/t.png")); },
         blocker, ENOTDIR, 0},
        {"png, disk full", [&] { ConvertImage(picture, folder + QStringLiteral("/images0.png")); }, folder, EFBIG, 16384},
        {"jpeg, disk full", [&] { ConvertImage(picture, folder + QStringLiteral("/images0.jpg")); }, folder, EFBIG, 16384},
        {"copy, disk full", [&] { ConvertImage(heif, folder + QStringLiteral("/images0.png")); }, folder, EFBIG, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The limit lives inside the try, so unwinding removes it before the catch, and the
            // checks that follow run without it.
            std::optional<TFileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            c.write();
            ADD_FAILURE() << "written";
        } catch (const EAppError &error) {
            EXPECT_EQ(error.message(), LangFormat(lang::lsBuildWriteFailed, {c.folder, SystemError(c.error)}));
        }
        // Checked after every case, so a write that fails part way must leave no file in the full
        // folder.
        EXPECT_TRUE(QDir(folder).isEmpty()) << "no partial file is left";
    }
}

TEST_F(PictureConversion, BigPhotosBuildUprightWithThumbnails)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "decoding and encoding 150 million pixels under AddressSanitizer takes minutes and gigabytes";
#endif
    // 100 million pixels, and a 50-megapixel camera's photo taken with the camera turned.
    const QString big = fTemp.write(QStringLiteral("in/big.jpg"), Encoded(Filled(12000, 8334, Red), "jpeg"));
    // Stored as 8160x6120 with orientation 6, it must come out 6120x8160, with its first half,
    // red, ending on top.
    const QString turned = fTemp.write(QStringLiteral("in/turned.jpg"), JpegWithOrientation(Halves(8160, 6120, Red, Blue), 6));
    fInput.pictures = {big, turned};
    fInput.book.thumbnails = true;
    const auto entries = ReadApk(build());
    EXPECT_EQ(HeaderSize(entries.at(QStringLiteral("assets/images0.png")).first), QSize(12000, 8334));
    EXPECT_EQ(HeaderSize(entries.at(QStringLiteral("assets/images1.png")).first), QSize(6120, 8160));
    const QImage thumbnail = QImage::fromData(entries.at(QStringLiteral("assets/thumbnail1.png")).first);
    ASSERT_EQ(thumbnail.size(), QSize(40, 50));
    EXPECT_TRUE(Near(thumbnail.pixel(20, 5), Red));   // the left half shows on top
    EXPECT_TRUE(Near(thumbnail.pixel(20, 45), Blue));
    EXPECT_EQ(QImage::fromData(entries.at(QStringLiteral("assets/thumbnail0.png")).first).size(), QSize(40, 50));
}

// A stopped conversion is no failure: the codecs give nothing without calling it damage or a
// write error, and a book picture raises the cancel, whichever way it would have been made, with
// nothing left in its work folder.
TEST(PictureConversionStop, AStopEndsTheWorkAsCancelledNotFailed)
{
    // Stopped before any work starts, so each call below meets an already stopped token.
    std::stop_source stopped;
    stopped.request_stop();
    const QImage photo = NoisyPhoto(640, 480, 7);
    const QByteArray jpeg = Encoded(photo, "jpeg");
    QString damage;
    EXPECT_TRUE(DecodeJpeg(jpeg, {}, &damage, stopped.get_token()).isNull());
    // A stop is not reported as damage, so a caller can tell a cancel from a broken file.
    EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    EXPECT_FALSE(DecodeJpeg(jpeg, {}, &damage).isNull()) << "the same photo decodes without the stop";
    EXPECT_TRUE(EncodePng(photo, TPngMode::pictures, stopped.get_token()).isEmpty());
    EXPECT_TRUE(ResampleLanczos(photo, 320, 240, stopped.get_token()).isNull());
    TempFolder temp;
    QString writeError;
    // Returns false with no error text, so the stopped write does not count as a write failure.
    EXPECT_FALSE(WritePng(photo, temp.file(QStringLiteral("stopped.png")), TPngMode::pictures, &writeError, stopped.get_token()));
    EXPECT_TRUE(writeError.isEmpty()) << writeError.toStdString();

    const QString photoFile = temp.write(QStringLiteral("photo.jpg"), jpeg);
    const QString drawing = temp.write(QStringLiteral("drawing.png"), Encoded(photo, "png"));
    const QString work = temp.file(QStringLiteral("work/"));
    QDir().mkpath(work);
    // The cases cover the PNG path, a kept JPEG at full size and made smaller, a photo made
    // smaller as PNG, and a drawing at full size and made smaller. Each must raise ECancelled.
    const struct {
        QString source;
        TBookPictureOptions options;
    } cases[] = {
        {photoFile, {false, 0, true}}, {photoFile, {true, 0, true}}, {photoFile, {true, 200, false}},
        {photoFile, {false, 200, false}}, {drawing, {false, 0, true}}, {drawing, {false, 200, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QFileInfo(c.source).fileName().toStdString() + (c.options.keepJpeg ? " kept" : "") + " to " +
                     std::to_string(c.options.maxSide));
        EXPECT_THROW(MakeBookPicture(c.source, 0, work, c.options, stopped.get_token()), ECancelled);
        EXPECT_TRUE(QDir(work).isEmpty());
    }
}
