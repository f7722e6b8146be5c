#pragma once

// Picture files made by the tests themselves: encoded pictures, EXIF-turned photos and the
// malformed files a picture reader has to refuse.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace testsupport {

inline QByteArray Encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return buffer.data();
}

inline QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The left half in one colour, the right half in another: shows which way a picture was turned.
inline QImage Halves(int width, int height, QRgb left, QRgb right)
{
    QImage image = Filled(width, height, right);
    QPainter(&image).fillRect(0, 0, width / 2, height, QColor(left));
    return image;
}

// A JPEG carrying an EXIF orientation tag; 6 says "turn 90 degrees clockwise to show".
inline QByteArray JpegWithOrientation(const QImage &stored, int orientation)
{
    const QByteArray jpeg = Encoded(stored, "jpeg");
    QByteArray exif = QByteArray::fromHex("FFE10022" "457869660000" "49492A0008000000" "0100"
                                          "120103000100000006000000" "00000000");
    exif[28] = char(orientation); // the tag's value, little-endian
    return jpeg.left(2) + exif + jpeg.mid(2);
}

inline quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void AppendPngChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    char crc[4];
    qToBigEndian<quint32>(Crc32(body), crc);
    png.append(crc, 4);
}

// A well-formed PNG header declaring a huge RGB picture, followed by a few bytes of data: a
// reader that trusts it would try to allocate width x height pixels.
inline QByteArray PngDeclaring(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char header[13] = {};
    qToBigEndian<quint32>(width, header);
    qToBigEndian<quint32>(height, header + 4);
    header[8] = 8;
    header[9] = 2;
    AppendPngChunk(png, "IHDR", QByteArray(header, 13));
    AppendPngChunk(png, "IDAT", qCompress(QByteArray(64, '\0')).mid(4)); // qCompress puts a length first
    AppendPngChunk(png, "IEND", {});
    return png;
}

// The box structure of a HEIF still picture: "ftyp" with its brands, "meta", "mdat".
inline QByteArray HeifLike()
{
    const auto box = [](const char *type, const QByteArray &payload) {
        char size[4];
        qToBigEndian<quint32>(quint32(payload.size() + 8), size);
        return QByteArray(size, 4) + QByteArray(type, 4) + payload;
    };
    return box("ftyp", QByteArray("heic\0\0\0\0mif1heic", 16)) + box("meta", QByteArray(40, '\1')) +
           box("mdat", QByteArray(200, '\7'));
}

// Like a phone's photo: smooth shapes under sensor-like noise, which compresses as badly as the
// real thing. `seed` makes each one different.
inline QImage NoisyPhoto(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = seed * 2654435761u + 1;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 27) - 16;
    };
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int base = int(96 + 64 * std::sin((x + int(seed) * 37) / 53.0) * std::cos(y / 41.0));
            row[x] = qRgb(std::clamp(base + noise(), 0, 255), std::clamp(base / 2 + 60 + noise(), 0, 255),
                          std::clamp(220 - base + noise(), 0, 255));
        }
    }
    return image;
}

} // namespace testsupport
