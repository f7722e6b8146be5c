/*
 * Builds a complete Android picture-book package from three small pictures and a test key, then
 * checks it with Android's aapt, apksigner and zipalign and by reading its entries. The suite
 * prepares one shared folder once, holding the pictures and the key store that SetUp points at.
 * Each test gets its own folder for the destination and a fresh TBuildInput from SetUp, and
 * build() runs TFlipImagePublish while collecting its progress messages. The tests cover
 * orientation, thumbnails, icon forms, kept JPEGs and scaling down, one Java process per build,
 * parallel conversion giving the same assets, and failures that must leave an existing destination
 * untouched.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "BookFixture.h"
#include "uFlipImagePublish.h"
#include "uLangIds.h"
#include "uProcess.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QThreadPool>
#include <gtest/gtest.h>

using testsupport::PrepareBookBuilds;
using testsupport::ReadAll;
using testsupport::ReadApk;
using testsupport::TempFolder;

namespace {

// A JPEG whose EXIF orientation says "turn 90 degrees clockwise to show".
QByteArray JpegTurnedClockwise(const QImage &stored)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(stored);
    const QByteArray exif = QByteArray::fromHex("FFE10022" "457869660000" "49492A0008000000" "0100"
                                                "120103000100000006000000" "00000000");
    // The EXIF segment goes right after the first two bytes, the start-of-image marker, ahead of
    // everything Qt's writer put next.
    return buffer.data().left(2) + exif + buffer.data().mid(2);
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return buffer.data();
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}


// Output and errors are merged, and the exit code is appended on its own line, so callers can test
// success with endsWith("exit 0"); the wait is up to two minutes.
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll()) + QStringLiteral("\nexit %1").arg(process.exitCode());
}

// Debian's Android tools read the package, check its three signatures for every level from 21
// to 36, and its alignment.
void ExpectAndroidAccepts(const QString &apk)
{
    // The space that SetUp puts into the package prefix is absent from the expected package name,
    // so the build has to drop it; the version name and label keep their non-ASCII letters.
    const QString badging = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), apk});
    EXPECT_TRUE(badging.contains(QStringLiteral("package: name='com.zenvo.image.maerchen' versionCode='258' versionName='2.5.8-β'")))
        << badging.toStdString();
    EXPECT_TRUE(badging.contains(QStringLiteral("application-label:'Märchen Buch'")));
    // The minimum and target SDK levels must appear on consecutive lines of the badging output.
    EXPECT_TRUE(badging.contains(QStringLiteral("sdkVersion:'21'\ntargetSdkVersion:'36'"))) << badging.toStdString();
    // Verification is asked for every level from 21 to 36, and each of the three signing schemes
    // must report true.
    const QString verified = RunTool(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("--verbose"),
                                                               QStringLiteral("--min-sdk-version"), QStringLiteral("21"),
                                                               QStringLiteral("--max-sdk-version"), QStringLiteral("36"), apk});
    for (const char *scheme : {"v1 scheme (JAR signing): true", "v2 scheme (APK Signature Scheme v2): true",
                               "v3 scheme (APK Signature Scheme v3): true"})
        EXPECT_TRUE(verified.contains(QString::fromLatin1(scheme))) << verified.toStdString();
    // Alignment is checked to 4 bytes, read from the exit code that RunTool appends.
    EXPECT_TRUE(RunTool(QStringLiteral("zipalign"), {QStringLiteral("-c"), QStringLiteral("4"), apk}).endsWith(QStringLiteral("exit 0")));
}

class FlipImagePublishTest : public ::testing::Test {
public:
    // Runs once per suite; SetUp expects books.key inside this shared folder. The pictures are a
    // 60 x 30 JPEG marked as turned, a 50 x 70 PNG and a 40 x 40 GIF from the test data.
    static void SetUpTestSuite()
    {
        sShared = new TempFolder;
        PrepareBookBuilds(*sShared);
        sPictures = {sShared->write(QStringLiteral("pics/turned.jpg"), JpegTurnedClockwise(Filled(60, 30, qRgb(200, 30, 30)))),
                     sShared->write(QStringLiteral("pics/plain.png"), Encoded(Filled(50, 70, qRgb(30, 200, 30)), "png")),
                     QStringLiteral(TESSALY_TEST_DATA_DIR "/blue-40x40.gif")};
    }
    // The pointer is cleared after deletion so nothing later in the run reaches the freed folder.
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
    }

    // The destination path, app name and version name hold spaces and non-ASCII letters, so every
    // build must carry them through unchanged.
    void SetUp() override
    {
        fInput.book.publishId = QStringLiteral("pub-stored");
        fInput.pictures = sPictures;
        TSigningKey &key = fInput.key;
        TBook &book = fInput.book;
        key.storePath = sShared->file(QStringLiteral("books.key"));
        key.storePassword = QStringLiteral("secret123");
        key.alias = QStringLiteral("books");
        key.keyPassword = QStringLiteral("secret123");
        book.appName = QStringLiteral("Märchen Buch");
        book.destination = fTemp.file(QStringLiteral("out folder/Märchen Buch.apk"));
        book.packagePrefix = QStringLiteral("com.zenvo .image");
        book.packageName = QStringLiteral("maerchen");
        book.versionCode = 258;
        book.versionName = QStringLiteral("2.5.8-β");
    }

    // Each call makes a new publisher from the current fInput; messages accumulate in fMessages
    // across calls, and the returned path is the one PublishApplication reports.
    QString build()
    {
        TFlipImagePublish publisher(fInput, [this](const QString &text) { fMessages << text; });
        return publisher.PublishApplication();
    }

    // Raw pointer owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static inline TempFolder *sShared = nullptr;
    static inline QStringList sPictures;
    TempFolder fTemp;
    TBuildInput fInput;
    QStringList fMessages;
};

} // namespace

TEST_F(FlipImagePublishTest, BuildsASignedAlignedBookWithThumbnails)
{
    fInput.book.thumbnails = true;
    const QString apk = build();
    EXPECT_EQ(apk, fTemp.file(QStringLiteral("out folder/Märchen Buch.apk")));

    ExpectAndroidAccepts(apk);

    const auto entries = ReadApk(apk);
    // The 60 x 30 JPEG is expected turned to 30 wide by 60 high; the PNG and the GIF keep their
    // sizes.
    const QSize sizes[] = {{30, 60}, {50, 70}, {40, 40}}; // the JPEG shown upright
    for (int i = 0; i < 3; ++i) {
        // Every picture becomes assets/images<i>.png whatever its source format, and its entry
        // flag, bound as stored, must be set, as for resources.arsc and unlike classes.dex.
        const auto &[png, stored] = entries.at(QStringLiteral("assets/images%1.png").arg(i));
        EXPECT_TRUE(stored);
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(QImage::fromData(png).size(), sizes[i]) << i;
        // Every thumbnail is 40 x 50 whatever its source size, even for the square GIF.
        EXPECT_EQ(QImage::fromData(entries.at(QStringLiteral("assets/thumbnail%1.png").arg(i)).first).size(), QSize(40, 50));
    }
    EXPECT_TRUE(entries.at(QStringLiteral("resources.arsc")).second);
    EXPECT_FALSE(entries.at(QStringLiteral("classes.dex")).second);

    QDomDocument images;
    // Each image element names its thumbnail in an attribute and its picture as text, in input
    // order.
    ASSERT_TRUE(images.setContent(entries.at(QStringLiteral("assets/images.xml")).first));
    const QDomNodeList list = images.documentElement().elementsByTagName(QStringLiteral("image"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(2).toElement().attribute(QStringLiteral("thumbnail")), QStringLiteral("thumbnail2.png"));
    EXPECT_EQ(list.at(2).firstChild().nodeValue(), QStringLiteral("images2.png"));
    // The whole file is compared byte for byte: the app name, publish id and thumbnail flag sit in
    // CDATA sections, and thumbnails on gives True.
    EXPECT_EQ(entries.at(QStringLiteral("assets/appconfig.xml")).first,
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<application><applicationName><![CDATA[Märchen Buch]]>"
                         "</applicationName><publishId><![CDATA[pub-stored]]></publishId><showThumbnail><![CDATA[True]]>"
                         "</showThumbnail></application>"));
    // This build reports exactly six progress messages.
    EXPECT_EQ(fMessages.size(), 6);
}

// The user's icon reaches every launcher form the book's resources name.
TEST_F(FlipImagePublishTest, TheIconBecomesTheLegacyRoundAndAdaptiveIcons)
{
    fInput.book.icon = sPictures.at(1);  // 50 x 70, green
    const auto entries = ReadApk(build());
    const QRgb green = qRgb(30, 200, 30);
    // The adaptive background is filled with the icon's colour, sampled near its corner at (5, 5).
    EXPECT_EQ(QImage::fromData(entries.at(QStringLiteral("res/drawable-nodpi-v4/icon_background.png")).first).pixel(5, 5), green);
    const QImage foreground = QImage::fromData(entries.at(QStringLiteral("res/drawable-nodpi-v4/icon_foreground.png")).first);
    // The picture sits in the foreground's centre at (216, 216), while (216, 60) above it stays
    // fully transparent.
    EXPECT_EQ(foreground.pixel(216, 216), green);
    EXPECT_EQ(qAlpha(foreground.pixel(216, 60)), 0);
    // Both the legacy and the round icon must show the picture at their centre.
    for (const char *legacy : {"res/drawable/icon.png", "res/drawable-xxxhdpi-v4/icon_round.png"}) {
        const QImage icon = QImage::fromData(entries.at(QLatin1String(legacy)).first);
        EXPECT_EQ(icon.pixel(icon.width() / 2, icon.height() / 2), green) << legacy;
    }
}

TEST_F(FlipImagePublishTest, KeptPhotosAndSmallerPicturesAreListedAsWritten)
{
    fInput.book.thumbnails = true;
    fInput.book.keepJpeg = true;
    // With a longest side of 50, the upright 30 x 60 JPEG becomes 25 x 50 and the 50 x 70 PNG
    // becomes 36 x 50 (50 * 50 / 70 rounded); the 40 x 40 GIF is already within the limit.
    fInput.book.maxSide = 50;
    const QString apk = build();
    ExpectAndroidAccepts(apk);
    const auto entries = ReadApk(apk);
    const struct {
        QString name;
        QSize size;
    } pictures[] = {{QStringLiteral("images0.jpg"), {25, 50}}, {QStringLiteral("images1.png"), {36, 50}},
                    {QStringLiteral("images2.png"), {40, 40}}};
    QDomDocument images;
    ASSERT_TRUE(images.setContent(entries.at(QStringLiteral("assets/images.xml")).first));
    const QDomNodeList list = images.documentElement().elementsByTagName(QStringLiteral("image"));
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.at(i).firstChild().nodeValue(), pictures[i].name);
        const auto &[bytes, stored] = entries.at(QStringLiteral("assets/") + pictures[i].name);
        EXPECT_TRUE(stored);
        EXPECT_EQ(QImage::fromData(bytes).size(), pictures[i].size) << i;
    }
}

// The manifest patch, the key and the signature share one Java runtime, which starts once a build.
TEST_F(FlipImagePublishTest, ABuildStartsOneJavaProcess)
{
    // Both the all-PNG path and the kept-JPEG path must start Java only once.
    for (const bool keepJpeg : {false, true}) {
        SCOPED_TRACE(keepJpeg ? "JPEGs kept" : "all PNG");
        fInput.book.keepJpeg = keepJpeg;
        QStringList started;
        // The hook records the program of every command started, and is cleared before the count
        // so later builds cannot write to started, which is captured by reference and goes out of
        // scope.
        SetProcessStartHook([&started](const TCommand &command) { started << command.program; });
        const QString apk = build();
        SetProcessStartHook({});
        EXPECT_EQ(started.count(JavaCommand.program), 1) << started.join(QLatin1Char(' ')).toStdString();
        ExpectAndroidAccepts(apk);
    }
}

TEST_F(FlipImagePublishTest, WithoutThumbnailsTheListSaysSo)
{
    const auto entries = ReadApk(build());
    // Without thumbnails no thumbnail file is written.
    EXPECT_EQ(entries.count(QStringLiteral("assets/thumbnail0.png")), 0u);
    const QByteArray list = entries.at(QStringLiteral("assets/images.xml")).first;
    // The thumbnail attribute is present but empty, and appconfig.xml carries False.
    EXPECT_TRUE(list.contains("<image thumbnail=\"\"><![CDATA[images0.png]]></image>")) << list.toStdString();
    EXPECT_TRUE(entries.at(QStringLiteral("assets/appconfig.xml")).first.contains("<![CDATA[False]]>"));
}

TEST_F(FlipImagePublishTest, PicturesConvertedInParallelEqualThoseConvertedOneByOne)
{
    fInput.book.thumbnails = true;
    // Three more copies make 12 pictures.
    for (int copy = 0; copy < 3; ++copy) // enough pictures that both cores take some
        fInput.pictures += sPictures;
    const auto assets = [](const QString &apk) {
        std::map<QString, QByteArray> result;
        for (const auto &[name, entry] : ReadApk(apk))
            if (name.startsWith(QStringLiteral("assets/")))
                result[name] = entry.first;
        return result;
    };
    // The first build runs on one pool thread and the second on at least four; the original limit
    // is restored afterwards so other tests are unaffected.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const auto oneByOne = assets(build());
    pool->setMaxThreadCount(std::max(threads, 4));
    const auto parallel = assets(build());
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(oneByOne.size(), 26u); // 12 pictures, 12 thumbnails, two lists
    // Map equality compares every asset name and its bytes, so the parallel build must produce
    // identical files.
    EXPECT_TRUE(oneByOne == parallel);
}

TEST_F(FlipImagePublishTest, FailuresRaiseTheirMessageAndLeaveTheDestinationAlone)
{
    // A destination already holding known bytes, which every failing build must leave as it is.
    const QString destination = fTemp.write(QStringLiteral("out folder/Märchen Buch.apk"), "the old book");
    // Each case starts again from this copy, so changes made by one case do not carry into the
    // next.
    const TBuildInput base = fInput;
    const struct {
        std::function<void(TBuildInput &)> arrange;
        QString expected;
        QString details;
    } cases[] = {
        {[](TBuildInput &in) { in.pictures << QStringLiteral("/no/such/picture.jpg"); },
         LangFormat(lang::lsBuildFileMissing, {QStringLiteral("/no/such/picture.jpg")}), {}},
        {[](TBuildInput &in) { in.book.icon = QStringLiteral("/no/such/icon.png"); },
         LangFormat(lang::lsBuildFileMissing, {QStringLiteral("/no/such/icon.png")}), {}},
        {[](TBuildInput &in) { in.key.keyPassword = QStringLiteral("wrong-password"); },
         LangFormat(lang::lsSignFailed, {QStringLiteral("The password of the key \"books\" is wrong. Enter the password the key was created with.")}), QStringLiteral("jarsigner error")},
        {[](TBuildInput &in) { in.book.packageName = QStringLiteral("my-book"); },
         LangText(lang::lsManifestToolFailed), QStringLiteral("ManifestException")},
        // A book with ads would show none: none is built.
        {[](TBuildInput &in) { in.book.appType = 1; }, LangText(lang::lsAdsUnavailable), {}},
    };
    for (const auto &c : cases) {
        fInput = base;
        c.arrange(fInput);
        try {
            // build() must throw; reaching the next line means the case raised no error.
            build();
            ADD_FAILURE() << "no error for " << c.expected.toStdString();
        } catch (const EAppError &error) {
            EXPECT_EQ(error.message(), c.expected);
            EXPECT_TRUE(error.details().contains(c.details)) << error.details().toStdString();
        }
        // Checked after every case, including those that fail before any packaging starts.
        EXPECT_EQ(ReadAll(destination), QByteArray("the old book"));
    }
}
