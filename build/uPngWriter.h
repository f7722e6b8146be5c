#pragma once

// A fast, lossless PNG writer for the book's pictures: adaptive per-row filtering and a
// deflate encoder several times faster than zlib at a better ratio. Output is deterministic.

#include <QImage>
#include <QString>

// Compression effort, 1 (fastest) to 12 (smallest).
constexpr int PngDefaultLevel = 6;

// Encodes the image (RGB, or RGBA when it has an alpha channel) as PNG bytes; empty on failure.
QByteArray EncodePng(const QImage &image, int level = PngDefaultLevel);
// Writes the PNG file atomically; false when encoding or writing fails.
bool WritePng(const QImage &image, const QString &path, int level = PngDefaultLevel);
