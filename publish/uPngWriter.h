#pragma once

// A fast, lossless PNG writer for the book's pictures: a palette when a picture has at most 256
// colours, adaptive per-row filtering, then deflate tuned for filtered picture data. Output is
// deterministic.

#include <QImage>
#include <QString>
#include <stop_token>

enum class TPngMode {
    pictures, // fast, and small for photographs and drawings alike
    maximum,  // the strongest general compression, for tiny pictures such as thumbnails
};

// Encodes the image (palette, RGB, or RGBA when it has an alpha channel) as PNG bytes; empty on
// failure, and once `stop` is requested (it is looked at between bands of rows).
QByteArray EncodePng(const QImage &image, TPngMode mode = TPngMode::pictures, std::stop_token stop = {});
// Writes the PNG file atomically, encoding as it writes, so a large picture needs little memory
// beside itself; the bytes are EncodePng's. False when encoding or writing fails; when writing
// was the cause, `writeError` receives the system's error text. A stop leaves no file.
bool WritePng(const QImage &image, const QString &path, TPngMode mode = TPngMode::pictures, QString *writeError = nullptr,
              std::stop_token stop = {});
