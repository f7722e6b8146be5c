/*
 * Reads the package name and version code from a built APK by opening the archive, reading its
 * compiled AndroidManifest.xml and looking at the attributes of the root element. Any fault (no
 * archive, no entry, a manifest that does not parse, a missing or mistyped attribute) gives an
 * empty result instead of an error.
 */
#include "uApkIdentity.h"

#include "AppErrors.h"
#include "uCompiledManifest.h"

#include <QFile>
#include <zip.h>

namespace {

// A manifest is a few kilobytes; anything far larger is no manifest of a book.
constexpr zip_uint64_t MaxManifestSize = 4 * 1024 * 1024;
const QString AndroidNamespace = QStringLiteral("http://schemas.android.com/apk/res/android");
constexpr quint8 IntDecimal = 0x10;
constexpr quint8 IntHex = 0x11;

// Returns an empty array on every failure: the archive cannot be opened, the entry is missing, its
// size is unknown or over MaxManifestSize, or the read comes up short.
QByteArray ManifestBytes(const QString &apkPath)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(apkPath).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    // The size is checked before the buffer is resized, so a huge entry is never allocated.
    if (zip_stat(zip, "AndroidManifest.xml", 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= MaxManifestSize) {
        if (zip_file_t *file = zip_fopen(zip, "AndroidManifest.xml", 0)) {
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return bytes;
}

} // namespace

// Callers get a value only when both the package and an integer version code were found.
std::optional<TApkIdentity> ReadApkIdentity(const QString &apkPath)
{
    const QByteArray bytes = ManifestBytes(apkPath);
    if (bytes.isEmpty())
        return std::nullopt;
    TCompiledManifest manifest;
    try {
        manifest = ParseCompiledManifest(bytes);
    } catch (const EAppError &) {
        return std::nullopt;
    }
    // Only the first parsed element is searched, and it has to be the manifest element.
    if (manifest.elements.isEmpty() || manifest.elements.constFirst().name != QStringLiteral("manifest"))
        return std::nullopt;
    TApkIdentity identity;
    bool hasCode = false;
    for (const TXmlAttribute &attribute : manifest.elements.constFirst().attributes) {
        // The package attribute has no namespace, and its rawValue indexes the manifest's string
        // pool; the bounds check keeps a bad index from reading past that pool.
        if (attribute.ns.isEmpty() && attribute.name == QStringLiteral("package") && attribute.rawValue >= 0 &&
            attribute.rawValue < manifest.strings.size())
            identity.package = manifest.strings[attribute.rawValue];
        // Only the two integer data types count; a version code stored any other way leaves
        // hasCode false, and the APK is then rejected.
        if (attribute.ns == AndroidNamespace && attribute.name == QStringLiteral("versionCode") &&
            (attribute.dataType == IntDecimal || attribute.dataType == IntHex)) {
            identity.versionCode = qint32(attribute.data);
            hasCode = true;
        }
    }
    if (identity.package.isEmpty() || !hasCode)
        return std::nullopt;
    return identity;
}
