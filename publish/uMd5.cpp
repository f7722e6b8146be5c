/*
 * Computes MD5 digests as 16-byte arrays, either from bytes in memory or by streaming a whole file
 * through QCryptographicHash, and writes them as hexadecimal text.
 */
#include "uMd5.h"

#include "AppErrors.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>

namespace {

TDigest ToDigest(const QByteArray &result)
{
    TDigest digest{};
    // An MD5 result is exactly 16 bytes, the digest's size, so the copy fills it.
    std::copy_n(result.cbegin(), digest.size(), digest.begin());
    return digest;
}

} // namespace

TDigest Md5Digest(const QByteArray &bytes) { return ToDigest(QCryptographicHash::hash(bytes, QCryptographicHash::Md5)); }

TDigest FileDigest(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Cannot read \"%1\": %2").arg(filePath, file.errorString()));
    QCryptographicHash md5(QCryptographicHash::Md5);
    // The device's error is checked as well as the return value, so a failed read throws.
    if (!md5.addData(&file) || file.error() != QFileDevice::NoError)
        throw EAppError(QStringLiteral("Cannot read \"%1\": %2").arg(filePath, file.errorString()));
    return ToDigest(md5.result());
}

QString DigestToHex(const TDigest &digest)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex());
}
