/*
 * Converts a built APK into an app bundle for the store. WriteAppBundle walks the APK's entries
 * once through TApkReader. Pictures are only sized. Every other entry is mapped to its base-module
 * path, converted to bundle form and held in memory, and its converted size counts toward the
 * base. PlacePictures then assigns each picture to the base or to an asset pack within
 * TBundleLimits and fills the returned TBundleLayout. Only then is the archive written: the
 * config, the base entries, one manifest per pack, and finally the pictures, read from the APK a
 * second time. Every failure surfaces as EAppError.
 */
#include "uAppBundle.h"

#include "uBookSize.h"

#include "AppErrors.h"
#include "uApkArchive.h"
#include "uBundleResources.h"
#include "uBundleXml.h"
#include "uCompiledResources.h"
#include "uLangIds.h"
#include "uProtoWriter.h"
#include "uStoreLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <zip.h>

TBundleLimits TBundleLimits::Store()
{
    return {store::BaseModule.bytes, store::AssetPack.bytes, store::InstallTimePacks.bytes};
}

// The match is case-insensitive, so "Book.AAB" also counts as a bundle.
bool IsBundlePath(const QString &path) { return path.endsWith(QLatin1String(".aab"), Qt::CaseInsensitive); }

namespace {

const QString AndroidNamespace = QStringLiteral("http://schemas.android.com/apk/res/android");
const QString DistributionNamespace = QStringLiteral("http://schemas.android.com/apk/distribution");
// The version of the bundle format's rules these bundles follow; the store reads it to know them.
const QString FormatRulesVersion = QStringLiteral("1.18.1");

// The APK opened for reading; every failure says which APK and why.
class TApkReader {
public:
    // When the archive does not open, libzip's error code is turned into its message and thrown
    // through fail. A constructed reader therefore always holds an open archive.
    explicit TApkReader(const QString &path) : fPath(path)
    {
        int error = 0;
        fZip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!fZip) {
            zip_error_t details;
            zip_error_init_with_code(&details, error);
            const QString reason = QString::fromUtf8(zip_error_strerror(&details));
            zip_error_fini(&details);
            fail(reason);
        }
    }
    // zip_discard closes without writing anything back, which suits an archive opened read-only.
    ~TApkReader() { zip_discard(fZip); }
    // Copying is deleted so the zip handle is never discarded twice.
    TApkReader(const TApkReader &) = delete;
    TApkReader &operator=(const TApkReader &) = delete;

    qint64 count() const { return zip_get_num_entries(fZip, 0); }
    QString name(qint64 index) const { return QString::fromUtf8(zip_get_name(fZip, zip_uint64_t(index), 0)); }
    // Throws when the entry's size cannot be known, so read never allocates from an unset size.
    qint64 size(qint64 index) const
    {
        zip_stat_t stat;
        if (zip_stat_index(fZip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            fail(QStringLiteral("the entry %1 cannot be read").arg(name(index)));
        return qint64(stat.size);
    }
    // Reads the whole entry in one call into a buffer of exactly its stated size. A short read or
    // a failed open throws after the file is closed.
    QByteArray read(qint64 index) const
    {
        const qint64 bytes = size(index);
        QByteArray data(qsizetype(bytes), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(fZip, zip_uint64_t(index), 0);
        const bool read = file && zip_fread(file, data.data(), zip_uint64_t(bytes)) == bytes;
        if (file)
            zip_fclose(file);
        if (!read)
            fail(QStringLiteral("the entry %1 cannot be read").arg(name(index)));
        return data;
    }
    [[noreturn]] void fail(const QString &reason) const
    {
        throw EAppError(LangFormat(lang::lsBundleNotMade, {fPath, reason}));
    }

private:
    QString fPath;
    zip_t *fZip = nullptr;
};

// The book's own assets stay in the base module: the two XML files and the thumbnails. Every
// other asset is a picture.
bool IsPicture(const QString &name)
{
    // name.mid(7) drops the "assets/" prefix. For example, "assets/images3.png" is a picture,
    // while "assets/book.xml" and "assets/thumbnail2.png" stay in the base module. Folder entries
    // ending in '/' are never pictures.
    if (!name.startsWith(QLatin1String("assets/")) || name.endsWith(QLatin1Char('/')))
        return false;
    const QString file = name.mid(7);
    return !file.endsWith(QLatin1String(".xml")) && !file.startsWith(QLatin1String("thumbnail"));
}

// Where an APK entry goes in the base module; empty for the APK's own signature.
QString BaseModulePath(const QString &name)
{
    // META-INF entries and folder entries return empty and are left out of the bundle. For
    // example, "classes2.dex" goes to "base/dex/classes2.dex", and an entry such as "lib/x.so"
    // goes under "base/root/".
    if (name.startsWith(QLatin1String("META-INF/")) || name.endsWith(QLatin1Char('/')))
        return {};
    if (name == QLatin1String("AndroidManifest.xml"))
        return QStringLiteral("base/manifest/AndroidManifest.xml");
    if (name == QLatin1String("resources.arsc"))
        return QStringLiteral("base/resources.pb");
    if (name.startsWith(QLatin1String("classes")) && name.endsWith(QLatin1String(".dex")))
        return QStringLiteral("base/dex/") + name;
    if (name.startsWith(QLatin1String("assets/")) || name.startsWith(QLatin1String("res/")))
        return QStringLiteral("base/") + name;
    return QStringLiteral("base/root/") + name;
}

// The bundle keeps compiled XML (the manifest, XML under res/) and the resource table in its own
// protocol-buffer form; everything else as the APK has it.
QByteArray BundleForm(const QString &name, const QByteArray &data)
{
    // Only the resource table, the manifest and XML under res/ are converted; res/ images and
    // every other entry pass through unchanged.
    if (name == QLatin1String("resources.arsc"))
        return BundleResourceTableOf(data);
    if (name == QLatin1String("AndroidManifest.xml") || (name.startsWith(QLatin1String("res/")) && name.endsWith(QLatin1String(".xml"))))
        return BundleXmlOf(data);
    return data;
}

// An install-time asset pack's manifest: the pack belongs to the book's package, comes with
// the app, and is merged into the app on phones that cannot install split packages.
QByteArray AssetPackManifest(const QString &package, const QString &pack)
{
    // The tree built below is manifest > dist:module (type asset-pack) > dist:delivery >
    // dist:install-time, plus dist:fusing with include="true". The root declares both the android
    // and dist prefixes.
    TBundleXmlElement installTime{DistributionNamespace, QStringLiteral("install-time"), {}, {}, {}};
    TBundleXmlElement delivery{DistributionNamespace, QStringLiteral("delivery"), {}, {}, {installTime}};
    TBundleXmlElement fusing{DistributionNamespace, QStringLiteral("fusing"), {},
                             {{DistributionNamespace, QStringLiteral("include"), QStringLiteral("true")}}, {}};
    TBundleXmlElement module{DistributionNamespace, QStringLiteral("module"), {},
                             {{DistributionNamespace, QStringLiteral("type"), QStringLiteral("asset-pack")}},
                             {delivery, fusing}};
    TBundleXmlElement manifest{{}, QStringLiteral("manifest"),
                               {{QStringLiteral("android"), AndroidNamespace}, {QStringLiteral("dist"), DistributionNamespace}},
                               {{{}, QStringLiteral("package"), package}, {{}, QStringLiteral("split"), pack}},
                               {module}};
    return manifest.document();
}

QByteArray BundleConfig()
{
    TProtoWriter config;
    config.message(1, TProtoWriter().string(2, FormatRulesVersion));
    // Pictures and thumbnails are compressed already; phones map assets straight from the package.
    config.message(3, TProtoWriter().string(1, QStringLiteral("assets/**")));
    return config.data();
}

// Places the pictures: into the base module while it has room, then into packs of at most the
// pack limit. Returns each picture's module (empty: base).
QStringList PlacePictures(const QList<qint64> &sizes, qint64 baseBytes, const TBundleLimits &limits,
                          TBundleLayout &layout)
{
    // The base module alone, before any picture, must already fit; otherwise nothing is placed.
    if (baseBytes > limits.baseModule)
        throw EAppError(LangFormat(lang::lsBundleTooLarge, {MegabytesText(baseBytes), MegabytesText(limits.baseModule)}));
    QStringList modules;
    qint64 packsTotal = 0;
    for (const qint64 size : sizes) {
        // Placement is greedy, in APK order, and a picture goes to the base whenever it still
        // fits. For example, with a base limit of 100, a base of 90 and pictures of 20 then 5: the
        // 20 goes to a pack and the 5 to the base (95).
        if (baseBytes + size <= limits.baseModule) {
            baseBytes += size;
            modules.append(QString());
            continue;
        }
        // A single picture larger than the pack limit can never be placed, so it fails at once.
        if (size > limits.assetPack)
            throw EAppError(LangFormat(lang::lsBundleTooLarge, {MegabytesText(size), MegabytesText(limits.assetPack)}));
        // Only the last pack is tried. With a pack limit of 50 and pictures of 30 and 30, the
        // second one opens "pictures2", even though it would fit with a later, smaller picture.
        if (layout.packBytes.isEmpty() || layout.packBytes.constLast() + size > limits.assetPack) {
            layout.packBytes.append(0);
            layout.packs.append(QStringLiteral("pictures%1").arg(layout.packs.size() + 1));
        }
        layout.packBytes.last() += size;
        packsTotal += size;
        modules.append(layout.packs.constLast());
    }
    // The packs' total is checked only after every picture has been placed.
    if (packsTotal > limits.installTimePacks)
        throw EAppError(LangFormat(lang::lsBundleTooLarge, {MegabytesText(packsTotal), MegabytesText(limits.installTimePacks)}));
    // baseBytes now includes the pictures placed in the base.
    layout.baseBytes = baseBytes;
    return modules;
}

} // namespace

TBundleLayout WriteAppBundle(const QString &apk, const QString &bundle, const QString &package, const TBundleLimits &limits)
{
    const TApkReader reader(apk);
    QList<qint64> pictures;
    QList<qint64> pictureSizes;
    QList<QPair<QString, QByteArray>> base;
    qint64 baseBytes = 0;
    // Pictures are neither read nor kept here; only their indexes and sizes are. This keeps memory
    // to the non-picture entries.
    for (qint64 i = 0; i < reader.count(); ++i) {
        const QString name = reader.name(i);
        if (IsPicture(name)) {
            pictures.append(i);
            pictureSizes.append(reader.size(i));
            continue;
        }
        const QString path = BaseModulePath(name);
        if (path.isEmpty())
            continue;
        QByteArray data;
        try {
            data = BundleForm(name, reader.read(i));
        } catch (const EResourceFormat &error) {
            // Conversion errors are rethrown through fail, with the entry's name in front of the
            // converter's message.
            reader.fail(QStringLiteral("%1: %2").arg(name, QString::fromUtf8(error.what())));
        }
        // The converted size, not the APK size, counts toward the base limit, since the limits are
        // in bytes as stored in the bundle.
        baseBytes += data.size();
        base.append({path, data});
    }
    TBundleLayout layout;
    const QStringList modules = PlacePictures(pictureSizes, baseBytes, limits, layout);

    TApkArchive archive(bundle);
    // The third argument is false for the config and the pack manifests and true for every path
    // under base/assets/ and for every picture.
    archive.add(QStringLiteral("BundleConfig.pb"), BundleConfig(), false);
    for (const auto &[path, data] : base)
        archive.add(path, data, path.startsWith(QLatin1String("base/assets/")));
    for (const QString &pack : layout.packs)
        archive.add(pack + QStringLiteral("/manifest/AndroidManifest.xml"), AssetPackManifest(package, pack), false);
    // modules holds one entry per picture, in the same order as pictures, because PlacePictures
    // appends one per size. Each picture is read again here and handed to the archive one at a
    // time.
    for (qsizetype p = 0; p < pictures.size(); ++p) {
        const QString name = reader.name(pictures[p]);
        // The picture keeps its APK name under its module. For example, "assets/images7.png"
        // becomes "pictures1/assets/images7.png".
        archive.add((modules[p].isEmpty() ? QStringLiteral("base") : modules[p]) + QLatin1Char('/') + name,
                    reader.read(pictures[p]), true);
    }
    archive.finish();
    return layout;
}
