/*
 * Finds the first signature block file under META-INF/ in an APK with libzip, walks its
 * DER-encoded structure down to the first certificate, and returns that certificate's SHA-256
 * digest as colon-separated hex. ReadDer decodes one element's header within a limit,
 * FirstCertificate chains those reads, and any failure along the way ends in the single EAppError
 * raised by SigningCertificateFingerprint.
 */
#include "uApkCertificate.h"

#include "AppErrors.h"

#include <QCryptographicHash>
#include <QFile>
#include <optional>
#include <zip.h>

namespace {

// One DER element: where its contents start and how long they are.
struct TDer {
    qsizetype start = 0;   // of the whole element
    qsizetype content = 0; // of its contents
    qsizetype length = 0;  // of its contents
    quint8 tag = 0;
    qsizetype end() const { return content + length; }
};

// Reads the tag and length of the element at `at`; nullopt when the header or the contents would
// pass `limit`. The tag is taken as a single byte.
std::optional<TDer> ReadDer(const QByteArray &der, qsizetype at, qsizetype limit)
{
    if (at + 2 > limit)
        return std::nullopt;
    TDer element;
    element.start = at;
    element.tag = quint8(der[at]);
    qsizetype pos = at + 1;
    // Short form: below 0x80 the byte is the length. Long form: the low bits count the length
    // bytes, 1 to 4, and 0x80 alone is rejected. Example: 82 01 2C gives 1*256 + 44 = 300.
    quint8 first = quint8(der[pos++]);
    qsizetype length = first;
    if (first & 0x80) {
        const int bytes = first & 0x7f;
        if (bytes < 1 || bytes > 4 || pos + bytes > limit)
            return std::nullopt;
        length = 0;
        for (int n = 0; n < bytes; ++n)
            length = (length << 8) | quint8(der[pos++]);
    }
    if (length < 0 || pos + length > limit)
        return std::nullopt;
    element.content = pos;
    element.length = length;
    return element;
}

// ContentInfo { OID, [0] SignedData { version, digests, content, [0] certificates, ... } }:
// the first certificate, whole.
std::optional<QByteArray> FirstCertificate(const QByteArray &der)
{
    const auto info = ReadDer(der, 0, der.size());
    if (!info)
        return std::nullopt;
    const auto oid = ReadDer(der, info->content, info->end());
    // The [0] element after the OID wraps the SignedData sequence.
    const auto wrapped = oid ? ReadDer(der, oid->end(), info->end()) : std::nullopt;
    const auto signedData = wrapped ? ReadDer(der, wrapped->content, wrapped->end()) : std::nullopt;
    if (!signedData)
        return std::nullopt;
    // Fields are stepped over by their ends; the first tagged 0xA0 holds the certificates, and its
    // first element is the one returned.
    for (auto field = ReadDer(der, signedData->content, signedData->end()); field;
         field = ReadDer(der, field->end(), signedData->end())) {
        if (field->tag == 0xA0) {
            const auto certificate = ReadDer(der, field->content, field->end());
            if (!certificate)
                return std::nullopt;
            // Returned with its own tag and length, since the digest covers the whole encoded
            // certificate.
            return der.mid(certificate->start, certificate->end() - certificate->start);
        }
    }
    return std::nullopt;
}

QByteArray SignatureBlock(const QString &apkPath)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(apkPath).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray block;
    // Stops at the first block read in full; a block that cannot be read is cleared and the search
    // goes on.
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0) && block.isEmpty(); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        const QString name = QString::fromUtf8(stat.name);
        const bool isBlock = name.startsWith(QStringLiteral("META-INF/")) &&
                             (name.endsWith(QStringLiteral(".RSA")) || name.endsWith(QStringLiteral(".EC")) ||
                              name.endsWith(QStringLiteral(".DSA")));
        // Names are matched case-sensitively; blocks over 1 MiB are skipped.
        if (!isBlock || stat.size > 1024 * 1024)
            continue;
        if (zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0)) {
            block.resize(qsizetype(stat.size));
            if (zip_fread(file, block.data(), stat.size) != zip_int64_t(stat.size))
                block.clear();
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return block;
}

} // namespace

QString SigningCertificateFingerprint(const QString &apkPath)
{
    const std::optional<QByteArray> certificate = FirstCertificate(SignatureBlock(apkPath));
    if (!certificate)
        throw EAppError(QStringLiteral("\"%1\" holds no readable signature.").arg(apkPath));
    const QByteArray digest = QCryptographicHash::hash(*certificate, QCryptographicHash::Sha256);
    // The 32 digest bytes become 95 characters; bytes 0xAB 0x01 would start it as "AB:01".
    return QString::fromLatin1(digest.toHex(':').toUpper());
}
