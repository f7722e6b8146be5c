/*
 * Builds one book once for the whole suite, first as an APK and then as an app bundle, from the
 * same shared input and signing key. The tests then compare the two. They check the bundle's
 * signature with jarsigner and its protobuf manifest, resource table and config as Decode prints
 * them. They confirm that code, assets and resources match the APK's, that a locked destination is
 * refused, and that stale part files are removed. A final test calls WriteAppBundle directly on
 * the built APK with small limits, so that pictures spill into asset packs and oversized layouts
 * are refused with the expected messages.
 */
#include "AppErrors.h"
#include "BookFixture.h"
#include "BundleTestSupport.h"
#include "uAppBundle.h"
#include "uBuildJob.h"
#include "uLangIds.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <numeric>

using testsupport::Decode;
using testsupport::PrepareBookBuilds;
using testsupport::ReadApk;
using testsupport::TempFolder;

namespace {

// Runs program with stderr merged into stdout and waits up to 120 seconds. It returns the output
// followed by "\nexit N", so callers check both the text and a trailing "exit 0".
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll()) + QStringLiteral("\nexit %1").arg(process.exitCode());
}

// One book built both ways from the same project, once for the suite.
class AppBundleTest : public ::testing::Test {
public:
    // Runs once before the suite's tests. The APK is built first; two leftover part files are then
    // planted before the bundle build, which must clear them.
    static void SetUpTestSuite()
    {
        sShared = new TempFolder;
        PrepareBookBuilds(*sShared);
        // Noise, so that each picture is large and of its own size.
        for (int p = 0; p < 6; ++p) {
            // Widths are 240, 260, … 340 by 160 pixels, and each is filled with seeded random
            // pixels so its PNG stays large and differs in size from the others.
            QImage picture(240 + p * 20, 160, QImage::Format_RGB32);
            QRandomGenerator random(quint32(p + 1));
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, random.generate());
            const QString name = QStringLiteral("page%1.png").arg(p);
            picture.save(sShared->file(name));
            sInput.pictures << sShared->file(name);
        }
        TBook &book = sInput.book;
        book.thumbnails = true;
        book.appName = QStringLiteral("Bundle Book");
        book.packagePrefix = QStringLiteral("com.example.books");
        book.packageName = QStringLiteral("album");
        book.versionCode = 7;
        book.versionName = QStringLiteral("1.7");
        TSigningKey &key = sInput.key;
        key.storePath = sShared->file(QStringLiteral("books.key"));
        key.storePassword = key.keyPassword = testsupport::BookKeyPassword;
        key.alias = testsupport::BookKeyAlias;
        sApk = Build(sShared->file(QStringLiteral("Book.apk")));
        // What a killed build of the same bundle left.
        sShared->write(QStringLiteral(".Book.aab.apk-part"), "half an APK");
        sShared->write(QStringLiteral(".Book.aab.part"), "half a bundle");
        sBundle = Build(sShared->file(QStringLiteral("Book.aab")));
    }
    static void TearDownTestSuite()
    {
        delete sShared;
        sShared = nullptr;
    }

    // Copies sInput so the shared input keeps no destination, then waits up to 300 seconds for the
    // job's finished signal. The result is the first argument of the first emission, or a default
    // TBuildResult if the signal never came.
    static TBuildResult Build(const QString &destination)
    {
        TBuildInput input = sInput;
        input.book.destination = destination;
        TBuildJob job;
        QSignalSpy finished(&job, &TBuildJob::finished);
        job.start(input);
        finished.wait(300000);
        return finished.isEmpty() ? TBuildResult() : finished.constFirst().constFirst().value<TBuildResult>();
    }

    // Static members are shared by every test in the suite; fTemp is a fresh folder for each test.
    static inline TempFolder *sShared = nullptr;
    static inline TBuildInput sInput;
    static inline TBuildResult sApk;
    static inline TBuildResult sBundle;
    TempFolder fTemp;
};

TEST_F(AppBundleTest, TheJdkVerifierAcceptsTheBundlesSignature)
{
    ASSERT_TRUE(sBundle.ok) << sBundle.message.toStdString() << sBundle.details.toStdString();
    // Both builds used the same key, so both must report the same certificate hash.
    EXPECT_EQ(sBundle.certificateSha256, sApk.certificateSha256);
    // The key store's certificates are what the JDK trusts: a self-signed key, as upload keys are, is then
    // accepted in strict mode, and the signer must be that store's key.
    const QString verified = RunTool(QStringLiteral("jarsigner"),
                                     {QStringLiteral("-verify"), QStringLiteral("-strict"), QStringLiteral("-keystore"),
                                      sInput.key.storePath, QStringLiteral("-storepass"), testsupport::BookKeyPassword,
                                      sBundle.apkPath});
    // Both the success text and a zero exit code are required.
    EXPECT_TRUE(verified.contains(QStringLiteral("jar verified.")) && verified.endsWith(QStringLiteral("exit 0")))
        << verified.toStdString();
}

TEST_F(AppBundleTest, ProtocReadsTheManifestResourcesAndConfig)
{
    ASSERT_TRUE(sApk.ok && sBundle.ok);
    const auto bundle = ReadApk(sBundle.apkPath);
    const QString manifest = Decode(bundle.at(QStringLiteral("base/manifest/AndroidManifest.xml")).first, QStringLiteral("XmlNode"), fTemp);
    const QString badging = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), sApk.apkPath});
    // The target SDK is taken from aapt's reading of the APK, so the bundle manifest must match
    // whatever the APK carries instead of a fixed number.
    const QString target = QRegularExpression(QStringLiteral("targetSdkVersion:'(\\d+)'")).match(badging).captured(1);
    ASSERT_FALSE(target.isEmpty()) << badging.toStdString();
    // Each attribute as protoc prints it: its name, then its value or typed value.
    const auto attribute = [](const char *name, const QString &value) {
        // Matches the attribute name, an optional string value and an optional resource id, then
        // the expected value text; for versionCode this means a compiled int_decimal_value of 7.
        return QRegularExpression(QStringLiteral("name: \"%1\"\\s+(value: \"[^\"]*\"\\s+)?(resource_id: \\d+\\s+)?%2")
                                      .arg(QLatin1String(name), value));
    };
    // The last pattern requires an activity whose exported attribute is boolean true, followed
    // somewhere later by the LAUNCHER category.
    const QRegularExpression expected[] = {
        attribute("package", QStringLiteral("value: \"com\\.example\\.books\\.album\"")),
        attribute("versionCode", QStringLiteral("compiled_item \\{\\s+prim \\{\\s+int_decimal_value: 7\\s")),
        QRegularExpression(QStringLiteral("name: \"versionName\"\\s+value: \"1\\.7\"")),
        attribute("minSdkVersion", QStringLiteral("compiled_item \\{\\s+prim \\{\\s+int_decimal_value: 21\\s")),
        attribute("targetSdkVersion", QStringLiteral("compiled_item \\{\\s+prim \\{\\s+int_decimal_value: %1\\s").arg(target)),
        QRegularExpression(QStringLiteral("name: \"activity\"[^}]*(\\}[^}]*)*?name: \"exported\"\\s+resource_id: \\d+\\s+"
                                          "compiled_item \\{\\s+prim \\{\\s+boolean_value: true(.|\\n)*"
                                          "android\\.intent\\.category\\.LAUNCHER")),
    };
    for (const QRegularExpression &pattern : expected)
        EXPECT_TRUE(pattern.match(manifest).hasMatch()) << pattern.pattern().toStdString() << "\n" << manifest.toStdString();
    EXPECT_TRUE(manifest.endsWith(QStringLiteral("exit 0")));

    const QString resources = Decode(bundle.at(QStringLiteral("base/resources.pb")).first, QStringLiteral("ResourceTable"), fTemp);
    const QString dump = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("resources"), sApk.apkPath});
    // The resource package name comes from aapt's dump of package 0x7f in the APK, and the
    // bundle's resource table must name the same package.
    const QString package = QRegularExpression(QStringLiteral("Package 0 id=0x7f name=(\\S+)")).match(dump).captured(1);
    EXPECT_TRUE(resources.contains(QStringLiteral("package_name: \"%1\"").arg(package))) << resources.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("path: \"res/[^\"]*icon[^\"]*\\.png\"\\s+type: PNG")).match(resources).hasMatch())
        << resources.toStdString();
    EXPECT_TRUE(resources.endsWith(QStringLiteral("exit 0")));

    // The whole decoded config is compared: the bundletool version, assets left uncompressed, and
    // the trailing exit line.
    EXPECT_EQ(Decode(bundle.at(QStringLiteral("BundleConfig.pb")).first, QStringLiteral("BundleConfig"), fTemp),
              QStringLiteral("bundletool {\n  version: \"1.18.1\"\n}\ncompression {\n  uncompressed_glob: \"assets/**\"\n}\nexit 0"));
}

TEST_F(AppBundleTest, CodeAssetsAndResourcesAreThoseOfTheApk)
{
    ASSERT_TRUE(sApk.ok && sBundle.ok);
    const auto apk = ReadApk(sApk.apkPath);
    const auto bundle = ReadApk(sBundle.apkPath);
    int compared = 0;
    for (const auto &[name, entry] : apk) {
        // Dex files map to base/dex/, while assets and res map to base/ with the same path; other
        // APK entries are skipped.
        const bool dex = name.startsWith(QLatin1String("classes")) && name.endsWith(QLatin1String(".dex"));
        if (!dex && !name.startsWith(QLatin1String("assets/")) && !name.startsWith(QLatin1String("res/")))
            continue;
        const QString inBundle = (dex ? QStringLiteral("base/dex/") : QStringLiteral("base/")) + name;
        ASSERT_EQ(bundle.count(inBundle), 1u) << inBundle.toStdString();
        // Resource XML is held in protobuf form in the bundle, so it is only checked to decode as
        // an XmlNode; every other compared entry must match byte for byte.
        if (name.startsWith(QLatin1String("res/")) && name.endsWith(QLatin1String(".xml")))
            EXPECT_TRUE(Decode(bundle.at(inBundle).first, QStringLiteral("XmlNode"), fTemp).endsWith(QStringLiteral("exit 0")));
        else
            EXPECT_EQ(bundle.at(inBundle).first, entry.first) << name.toStdString();
        ++compared;
    }
    // At least 16 entries must have been compared.
    EXPECT_GE(compared, 6 * 2 + 2 + 1 + 1); // pictures, thumbnails, the two XML files, the code, the icon
    EXPECT_EQ(bundle.count(QStringLiteral("base/assets/images.xml")), 1u);

    // The resource table names every file under res/, and nothing else: a bundle with one
    // without the other is refused.
    QSet<QString> files;
    for (const auto &[name, entry] : bundle)
        if (name.startsWith(QLatin1String("base/res/")))
            files << name.mid(5);
    QSet<QString> referenced;
    const QString table = Decode(bundle.at(QStringLiteral("base/resources.pb")).first, QStringLiteral("ResourceTable"), fTemp);
    for (const QRegularExpressionMatch &match : QRegularExpression(QStringLiteral("path: \"([^\"]+)\"")).globalMatch(table))
        referenced << match.captured(1);
    EXPECT_FALSE(files.isEmpty());
    // Equality in both directions: no file missing from the table and no table path without a
    // file.
    EXPECT_EQ(files, referenced);
}

TEST_F(AppBundleTest, OneBuildMakesABundleAtATimeAndTheNextRemovesWhatAKilledOneLeft)
{
    ASSERT_TRUE(sBundle.ok);
    // The two part files planted in setup and the bundle build's lock must all be gone once it
    // succeeded.
    for (const char *part : {".Book.aab.apk-part", ".Book.aab.part", ".Book.aab.lock"})
        EXPECT_FALSE(QFile::exists(sShared->file(QString::fromLatin1(part)))) << part;

    const QString destination = fTemp.file(QStringLiteral("Busy.aab"));
    // Holding the destination's lock file stands for another build in progress. tryLock(0) returns
    // at once instead of waiting.
    QLockFile running(fTemp.file(QStringLiteral(".Busy.aab.lock")));
    ASSERT_TRUE(running.tryLock(0));
    const TBuildResult refused = Build(destination);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, LangFormat(lang::lsBundleBusy, {destination}));
    // Hidden is included so that dot-prefixed part files would show; only the held lock may
    // remain, with no destination or partial output.
    EXPECT_EQ(QDir(fTemp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".Busy.aab.lock")});
}

// The store's limits are far larger than a test should build, so the bundle of the built APK is
// made again against small ones.
TEST_F(AppBundleTest, PicturesBeyondTheBaseModuleGoIntoAssetPacksEachUnderItsLimit)
{
    ASSERT_TRUE(sApk.ok);
    const auto apk = ReadApk(sApk.apkPath);
    QList<qint64> pictures;
    // Pictures are the asset entries that are neither XML nor thumbnails; all six pages must be
    // found.
    for (const auto &[name, entry] : apk)
        if (name.startsWith(QLatin1String("assets/page")) || (name.startsWith(QLatin1String("assets/")) &&
                                                             !name.endsWith(QLatin1String(".xml")) &&
                                                             !name.contains(QLatin1String("thumbnail"))))
            pictures << entry.first.size();
    ASSERT_EQ(pictures.size(), 6);
    const qint64 largest = *std::max_element(pictures.cbegin(), pictures.cend());
    const QString package = QStringLiteral("com.example.books.album");
    const QString aab = fTemp.file(QStringLiteral("split.aab"));
    // Limits of 1 << 40 bytes are never reached here, so no pack is made and baseBytes is the size
    // of everything in one module.
    const TBundleLayout whole = WriteAppBundle(sApk.apkPath, aab, package, {1LL << 40, 1LL << 40, 1LL << 40});
    EXPECT_TRUE(whole.packs.isEmpty());
    const qint64 baseWithoutPictures = whole.baseBytes - std::accumulate(pictures.cbegin(), pictures.cend(), qint64(0));
    // Room in the base module for what is not a picture and one picture or so; packs of two pictures.
    const TBundleLimits limits{baseWithoutPictures + largest, 2 * largest, 6 * largest};
    const TBundleLayout layout = WriteAppBundle(sApk.apkPath, aab, package, limits);
    // The pictures cannot all fit beside the rest of the base, so at least two packs must exist.
    ASSERT_GE(layout.packs.size(), 2);
    EXPECT_LE(layout.baseBytes, limits.baseModule);
    for (const qint64 bytes : layout.packBytes)
        EXPECT_LE(bytes, limits.assetPack);

    const auto bundle = ReadApk(aab);
    std::map<QString, qint64> moduleBytes;
    int picturesFound = 0;
    for (const auto &[name, entry] : bundle) {
        // The first path component is the module, base or a pack name; the rest is the path inside
        // that module.
        const QString module = name.section(QLatin1Char('/'), 0, 0);
        moduleBytes[module] += entry.first.size();
        const QString asset = name.section(QLatin1Char('/'), 1);
        if (asset.startsWith(QLatin1String("assets/")) && apk.count(asset) && !asset.endsWith(QLatin1String(".xml")) &&
            !asset.contains(QLatin1String("thumbnail"))) {
            EXPECT_EQ(entry.first, apk.at(asset).first);
            EXPECT_TRUE(entry.second) << "pictures stay stored: " << name.toStdString();
            ++picturesFound;
        }
    }
    EXPECT_EQ(picturesFound, 6) << "every picture once";
    EXPECT_LE(moduleBytes.at(QStringLiteral("base")), limits.baseModule);
    for (int p = 0; p < layout.packs.size(); ++p) {
        const QString pack = layout.packs.at(p);
        // The 2000-byte allowance covers the pack's own manifest besides its pictures.
        EXPECT_LE(moduleBytes.at(pack), limits.assetPack + 2000); // its manifest besides the pictures
        const QString manifest = Decode(bundle.at(pack + QStringLiteral("/manifest/AndroidManifest.xml")).first,
                                        QStringLiteral("XmlNode"), fTemp);
        for (const QString &expected : {QStringLiteral("value: \"%1\"").arg(pack), QStringLiteral("value: \"asset-pack\""),
                                        QStringLiteral("name: \"install-time\""), QStringLiteral("value: \"%1\"").arg(package)})
            EXPECT_TRUE(manifest.contains(expected)) << expected.toStdString() << manifest.toStdString();
    }

    // Decimal megabytes to one place; for example, 1,234,567 bytes gives "1.2".
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / 1e6, 'f', 1); };
    const qint64 inPacks = std::accumulate(layout.packBytes.cbegin(), layout.packBytes.cend(), qint64(0));
    const struct {
        TBundleLimits limits;
        QString message;
    } refused[] = {
        {{limits.baseModule, limits.assetPack, largest}, LangFormat(lang::lsBundleTooLarge, {megabytes(inPacks), megabytes(largest)})},
        {{baseWithoutPictures, largest - 1, 1LL << 40}, LangFormat(lang::lsBundleTooLarge, {megabytes(largest), megabytes(largest - 1)})},
        {{1000, 1LL << 40, 1LL << 40}, LangFormat(lang::lsBundleTooLarge, {megabytes(baseWithoutPictures), megabytes(1000)})},
    };
    for (const auto &c : refused) {
        // Removing the previous bundle first means the check below shows only whether this refused
        // attempt left a file.
        QFile::remove(aab);
        try {
            WriteAppBundle(sApk.apkPath, aab, package, c.limits);
            ADD_FAILURE() << "a book beyond the limits must be refused: " << c.message.toStdString();
        } catch (const EAppError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_FALSE(QFile::exists(aab)) << "a refused bundle leaves nothing";
    }
}

} // namespace
