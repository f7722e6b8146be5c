#pragma once

// How large a book will be, said before it is built: a few pictures of each kind are converted
// as the build converts them, and the rest are reckoned from their pixel counts. Kept JPEG
// photos weigh what their files weigh.

#include "uBook.h"

#include <QString>
#include <QStringList>
#include <stop_token>

enum class TBookFormat { apk, bundle };

// The format a destination's file name asks for.
TBookFormat FormatOf(const QString &destination);

struct TSizeEstimate {
    qint64 bytes = 0; // the whole book, about
    qint64 limit = 0; // the most the store takes in this format
    bool overLimit() const { return bytes > limit; }
};

// The store's limit for a whole book: an APK's, or a bundle's base module and its install-time
// asset packs together.
qint64 StoreLimitFor(TBookFormat format);

// Pictures converted per kind (JPEG photos, other pictures) to learn their weight.
constexpr int SizeSamplesPerKind = 3;

// Raises ECancelled when `stop` is requested, and as the build does for a picture that cannot
// be read (it would stop the build too).
TSizeEstimate EstimateBookSize(const QStringList &pictures, const TBook &book, TBookFormat format,
                               const std::stop_token &stop = {});

// "The book will be about 123.4 MB.", and when that passes the store's limit, by how much and what
// makes the book smaller.
QString SizeEstimateText(const TSizeEstimate &estimate, TBookFormat format);

// "12.3" for megabytes as the store counts them (1,000,000 bytes).
QString MegabytesText(qint64 bytes);
