#pragma once

// Reads picture files for the build, the thumbnails, the picture strip and the preview: upright
// (the EXIF orientation applied), refusing a file no decoder reads and a picture too large to
// hold in memory before any pixel is decoded.

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

// The largest picture read: about 1 GiB of pixel memory at 4 bytes a pixel.
constexpr qint64 MaxPicturePixels = (qint64(1) << 30) / 4;

// One picture file. The constructor reads only the header and never raises; read() raises and
// is called once. A reader belongs to one thread, and any number of readers may work at once.
class TPictureReader {
public:
    explicit TPictureReader(const QString &path);
    TPictureReader(const TPictureReader &) = delete;
    TPictureReader &operator=(const TPictureReader &) = delete;

    const QString &path() const { return fPath; }
    // A decoder knows the file's content.
    bool canRead() const { return fCanRead; }
    // The size as shown, the EXIF orientation applied; invalid when the header does not tell.
    QSize size() const { return fSize; }
    // The decoded picture's pixel format as the header announces it; Format_Invalid when unknown.
    QImage::Format format() const { return fFormat; }
    // Turning the picture upright takes a second copy of its pixels while reading.
    bool turned() const { return fTurned; }
    // Bytes of the decoded picture; -1 when the header does not tell the size.
    qint64 pixelBytes() const;

    // The whole picture, upright. Raises string 70 when the file is missing, 115 with a short
    // reason when it does not decode, 116 when it has more than MaxPicturePixels (known from
    // the header, so nothing of it is decoded).
    QImage read();
    // The same, scaled down to fit within `bounds` with its aspect ratio kept, never enlarged.
    // JPEG decodes at the reduced size directly, at a fraction of the time and memory.
    QImage read(const QSize &bounds);
    // Raises as read() does before decoding (a missing, empty, unreadable or too large file),
    // for callers that take the file's bytes as they are.
    void CheckReadable() const;

private:
    QImage Decode();

    QString fPath;
    QImageReader fReader;
    bool fSpecial = false; // a pipe or a device, never opened
    bool fCanRead = false;
    bool fTurned = false;
    QSize fSize;
    QImage::Format fFormat = QImage::Format_Invalid;
};

// TPictureReader(path).read().
QImage ReadPictureFile(const QString &path);
