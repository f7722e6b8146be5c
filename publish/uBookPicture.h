#pragma once

// One picture of the book as it goes into the app: converted to PNG, or kept as a JPEG photo
// without loss, made no larger than the largest side asked for, with its thumbnail.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <stop_token>

// The book's thumbnails: 40 pixels wide, 50 high, whatever the picture's aspect.
constexpr int ThumbnailWidth = 40;
constexpr int ThumbnailHeight = 50;

struct TBookPictureOptions {
    bool keepJpeg = false; // a JPEG photo stays JPEG; other pictures still become PNG
    int maxSide = 0;       // a larger picture is made this large on its longer side; 0: as it is
    bool thumbnail = false;
};

struct TBookPicture {
    QString name;         // its file name in the app's assets, such as "images3.png" or "images3.jpg"
    QByteArray bytes;     // the file's content, or empty when `file` holds it
    QString file;         // a file in the work folder holding a picture too large to keep in memory
    QByteArray thumbnail; // PNG, when asked for
};

// Picture `index` of the book from `source`. Raises as ConvertImage does, and
// string 106 when the thumbnail cannot be made. A stop request raises ECancelled between
// steps and within the resampling and the PNG encoding, so one large photo ends quickly too.
TBookPicture MakeBookPicture(const QString &source, int index, const QString &workFolder, const TBookPictureOptions &options,
                             std::stop_token stop = {});

// The size a width x height picture is given so that its longer side is at most `maxSide`,
// its aspect kept; the size itself when it fits or `maxSide` is 0.
QSize FittedSize(QSize size, int maxSide);

// The picture's bytes, whether in memory or in a file.
QByteArray BookPictureBytes(const TBookPicture &picture);
