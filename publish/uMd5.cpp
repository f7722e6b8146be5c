#include "uMd5.h"

#include "AppErrors.h"

#include <QFile>
#include <cstring>

namespace {

// RFC 1321: per-round shift amounts and the sine-derived constants.
constexpr quint8 Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                               5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                               4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                               6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr quint32 Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

class TMd5 {
public:
    void add(const quint8 *data, qsizetype length)
    {
        fLength += static_cast<quint64>(length);
        while (length > 0) {
            const qsizetype take = std::min<qsizetype>(length, 64 - fFill);
            std::memcpy(fBlock + fFill, data, static_cast<size_t>(take));
            fFill += take;
            data += take;
            length -= take;
            if (fFill == 64) {
                transform(fBlock);
                fFill = 0;
            }
        }
    }

    TDigest finish()
    {
        const quint64 bits = fLength * 8;
        const quint8 pad = 0x80;
        const quint8 zero = 0;
        add(&pad, 1);
        while (fFill != 56)
            add(&zero, 1);
        quint8 lengthBytes[8];
        for (int n = 0; n < 8; ++n)
            lengthBytes[n] = static_cast<quint8>(bits >> (8 * n));
        add(lengthBytes, 8);
        TDigest digest;
        for (int n = 0; n < 16; ++n)
            digest[n] = static_cast<quint8>(fState[n / 4] >> (8 * (n % 4)));
        return digest;
    }

private:
    static quint32 RotateLeft(quint32 x, int n) { return (x << n) | (x >> (32 - n)); }

    void transform(const quint8 *block)
    {
        quint32 m[16];
        for (int n = 0; n < 16; ++n)
            m[n] = quint32(block[n * 4]) | quint32(block[n * 4 + 1]) << 8 | quint32(block[n * 4 + 2]) << 16 |
                   quint32(block[n * 4 + 3]) << 24;
        quint32 a = fState[0], b = fState[1], c = fState[2], d = fState[3];
        for (int n = 0; n < 64; ++n) {
            quint32 f;
            int g;
            if (n < 16) {
                f = (b & c) | (~b & d);
                g = n;
            } else if (n < 32) {
                f = (d & b) | (~d & c);
                g = (5 * n + 1) % 16;
            } else if (n < 48) {
                f = b ^ c ^ d;
                g = (3 * n + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * n) % 16;
            }
            const quint32 rotated = RotateLeft(a + f + Sines[n] + m[g], Shifts[n]);
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
        fState[0] += a;
        fState[1] += b;
        fState[2] += c;
        fState[3] += d;
    }

    quint32 fState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    quint8 fBlock[64] = {};
    qsizetype fFill = 0;
    quint64 fLength = 0;
};

} // namespace

TDigest Md5Digest(const QByteArray &bytes)
{
    TMd5 md5;
    md5.add(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
    return md5.finish();
}

TDigest FileDigest(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Cannot read \"%1\": %2").arg(filePath, file.errorString()));
    TMd5 md5;
    char buffer[64 * 1024];
    for (qint64 got; (got = file.read(buffer, sizeof buffer)) > 0;)
        md5.add(reinterpret_cast<const quint8 *>(buffer), got);
    if (file.error() != QFileDevice::NoError)
        throw EAppError(QStringLiteral("Cannot read \"%1\": %2").arg(filePath, file.errorString()));
    return md5.finish();
}

QString DigestToHex(const TDigest &digest)
{
    static const char Hex[] = "0123456789abcdef";
    QString text;
    text.reserve(32);
    for (quint8 byte : digest) {
        text += QLatin1Char(Hex[byte >> 4]);
        text += QLatin1Char(Hex[byte & 0x0f]);
    }
    return text;
}
