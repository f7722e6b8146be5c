/*
 * Reads which app and version an APK or app bundle is, for a caller deciding whether a file may be
 * replaced. ManifestBytes pulls the manifest entry out of the zip archive. For a bundle (a path
 * ending in ".aab") that entry is a protocol-buffer XmlNode, walked field by field with
 * TProtoReader. For an APK it is binary XML from ParseCompiledManifest, where the package
 * attribute's rawValue indexes the manifest's string pool. Either way, a result needs both a
 * non-empty package and an integer versionCode. Any read or parse failure gives no result rather
 * than an exception.
 */
#include "uApkIdentity.h"

#include "AppErrors.h"
#include "uAppBundle.h"
#include "uCompiledManifest.h"
#include "uCompiledResources.h"
#include "uProtoReader.h"

#include <QFile>
#include <zip.h>

namespace {

// A manifest is a few kilobytes; anything far larger is no manifest of a book.
constexpr zip_uint64_t MaxManifestSize = 4 * 1024 * 1024;
// Attributes are matched by namespace URI, not by prefix, so a manifest declaring another prefix
// for this URI still matches.
const QString AndroidNamespace = QStringLiteral("http://schemas.android.com/apk/res/android");
// Only these two attribute data types count as a version code on the APK path; a versionCode of
// any other type leaves hasCode false.
constexpr quint8 IntDecimal = 0x10;
constexpr quint8 IntHex = 0x11;

// Returns empty on every failure: the archive does not open, the entry is missing, its size is
// unknown or above MaxManifestSize, or the read comes up short. Callers treat empty as "no
// identity", so a zero-length entry is refused the same way.
QByteArray ManifestBytes(const QString &apkPath, const char *entry)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(apkPath).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    // The declared size is checked before resize, so an entry claiming gigabytes is never
    // allocated.
    if (zip_stat(zip, entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size <= MaxManifestSize) {
        if (zip_file_t *file = zip_fopen(zip, entry, 0)) {
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return bytes;
}

// An Item message's integer: its primitive (7) holding a decimal (6) or hexadecimal (7) int.
std::optional<qint32> IntegerOf(const QByteArray &item)
{
    // Returns the first decimal or hex value found. The number goes through quint32 so the low 32
    // bits are kept: a value of 0xFFFFFFFF gives -1.
    TProtoReader fields(item);
    while (fields.next()) {
        if (fields.field() != 7)
            continue;
        TProtoReader primitive(fields.bytes());
        while (primitive.next())
            if (primitive.field() == 6 || primitive.field() == 7)
                return qint32(quint32(primitive.number()));
    }
    return std::nullopt;
}

// The identity in a bundle's manifest, an XmlNode message: the root element's package attribute
// and its android:versionCode, an integer.
std::optional<TApkIdentity> BundleIdentity(const QByteArray &manifest)
{
    TApkIdentity identity;
    bool hasCode = false;
    TProtoReader node(manifest);
    while (node.next()) {
        if (node.field() != 1)
            continue;
        // Only field 4 of the root element is read; elements held in other fields are never
        // visited.
        TProtoReader element(node.bytes());
        while (element.next()) {
            if (element.field() != 4)
                continue;
            QString ns, name, value;
            QByteArray item;
            TProtoReader attribute(element.bytes());
            while (attribute.next()) {
                // Every field is turned into text, but only fields 1 to 3 use it; field 6 keeps
                // the raw Item bytes for IntegerOf.
                const QString text = QString::fromUtf8(attribute.bytes());
                switch (attribute.field()) {
                case 1: ns = text; break;
                case 2: name = text; break;
                case 3: value = text; break;
                case 6: item = attribute.bytes(); break;
                default: break;
                }
            }
            // The package attribute carries no namespace. A later matching attribute overwrites an
            // earlier one.
            if (ns.isEmpty() && name == QStringLiteral("package"))
                identity.package = value;
            if (ns == AndroidNamespace && name == QStringLiteral("versionCode")) {
                // The version code comes from the compiled Item, not from the value string, and
                // counts only when IntegerOf finds an integer.
                if (const auto code = IntegerOf(item)) {
                    identity.versionCode = *code;
                    hasCode = true;
                }
            }
        }
    }
    if (identity.package.isEmpty() || !hasCode)
        return std::nullopt;
    return identity;
}

} // namespace

std::optional<TApkIdentity> ReadApkIdentity(const QString &apkPath)
{
    if (IsBundlePath(apkPath)) {
        const QByteArray manifest = ManifestBytes(apkPath, "base/manifest/AndroidManifest.xml");
        // A malformed message that raises EResourceFormat while being walked yields no identity.
        try {
            return manifest.isEmpty() ? std::nullopt : BundleIdentity(manifest);
        } catch (const EResourceFormat &) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = ManifestBytes(apkPath, "AndroidManifest.xml");
    if (bytes.isEmpty())
        return std::nullopt;
    TCompiledManifest manifest;
    try {
        manifest = ParseCompiledManifest(bytes);
    } catch (const EAppError &) {
        return std::nullopt;
    }
    // The first element must be the root manifest; its attributes are the only ones read.
    if (manifest.elements.isEmpty() || manifest.elements.constFirst().name != QStringLiteral("manifest"))
        return std::nullopt;
    TApkIdentity identity;
    bool hasCode = false;
    for (const TXmlAttribute &attribute : manifest.elements.constFirst().attributes) {
        // rawValue must be a valid string-pool index; a negative value (no raw string) or one past
        // the pool is skipped, leaving the package empty.
        if (attribute.ns.isEmpty() && attribute.name == QStringLiteral("package") && attribute.rawValue >= 0 &&
            attribute.rawValue < manifest.strings.size())
            identity.package = manifest.strings[attribute.rawValue];
        if (attribute.ns == AndroidNamespace && attribute.name == QStringLiteral("versionCode") &&
            (attribute.dataType == IntDecimal || attribute.dataType == IntHex)) {
            // data is read as signed 32 bits, so a hex code above 0x7FFFFFFF becomes negative in
            // the 64-bit versionCode.
            identity.versionCode = qint32(attribute.data);
            hasCode = true;
        }
    }
    if (identity.package.isEmpty() || !hasCode)
        return std::nullopt;
    return identity;
}
