#pragma once

// MD5 digests of files, for the integrity test of the template code file.

#include <QByteArray>
#include <QString>
#include <array>

using TDigest = std::array<quint8, 16>;

// The digest of bytes in memory.
TDigest Md5Digest(const QByteArray &bytes);
// The digest of the whole file; raises EAppError when the file cannot be opened or read.
TDigest FileDigest(const QString &filePath);
// 32 lower-case hexadecimal digits.
QString DigestToHex(const TDigest &digest);
