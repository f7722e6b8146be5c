#pragma once

// Reading a picture for the book and writing it in the format a file name asks for. The one
// place where a source file becomes pixels: the book's pictures, its thumbnails and its icon
// all pass here.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <stop_token>

// A picture read upright (its EXIF orientation applied). Null for a HEIF or AVIF picture,
// which Android shows and no decoder of ours reads. Raises string 70 when the file is
// missing, 115 when it does not decode, 116 when it is too large (see TPictureReader).
QImage ReadPicture(const QString &path);

// Converts a picture into the format the destination's extension asks for (PNG unless
// ".jpg"/".jpeg"); a HEIF or AVIF picture is copied unchanged. Raises as ReadPicture does,
// and string 117 when the destination cannot be written; false when encoding fails.
// `decoded`, when given, is the source already read with ReadPicture. A PNG's encoding ends
// early, and false is returned, once `stop` is requested.
bool TryConvertImage(const QString &source, const QString &destination, const QImage *decoded = nullptr,
                     std::stop_token stop = {});
// TryConvertImage, raising string 95 when it returns false.
void ConvertImage(const QString &source, const QString &destination, const QImage *decoded = nullptr,
                  std::stop_token stop = {});

// Raises string 197 for a JPEG file that ends before its picture does, which a decoder would
// finish in flat grey without a word. The second form checks bytes already read from `path`.
void RefuseCutShortJpeg(const QString &path);
void RefuseCutShortJpeg(const QString &path, const QByteArray &bytes);
