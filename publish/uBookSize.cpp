#include "uBookSize.h"

#include "AppErrors.h"
#include "uAppBundle.h"
#include "uBookPicture.h"
#include "uJpegFile.h"
#include "uLangIds.h"
#include "uStoreLimits.h"
#include "uWorkFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <vector>

namespace {

// What a book weighs without its pictures: the template's code, resources and icons.
constexpr qint64 TemplateBytes = 80 * 1000;
// Each file of the book costs its zip records and its lines in the signature besides its data.
constexpr qint64 EntryBytes = 256;
// A thumbnail when none was made to learn better: a 40 x 50 PNG of a photo.
constexpr qint64 ThumbnailGuess = 4 * 1000;

struct TPictureFacts {
    QString path;
    bool jpeg = false;
    qint64 fileBytes = 0;
    qint64 sourcePixels = 0;
    qint64 bookPixels = 0; // after the largest side is applied
};

TPictureFacts FactsOf(const QString &path, int maxSide)
{
    TPictureFacts facts{path, FileStartsAsJpeg(path), QFileInfo(path).size()};
    const QSize size = QImageReader(path).size();
    if (size.isValid()) {
        const QSize fitted = FittedSize(size, maxSide);
        facts.sourcePixels = qint64(size.width()) * size.height();
        facts.bookPixels = qint64(fitted.width()) * fitted.height();
    }
    return facts;
}

// A kept JPEG photo that fits is its own coded data; one made smaller is coded again.
bool KeptAsItIs(const TPictureFacts &facts)
{
    return facts.sourcePixels <= 0 || facts.bookPixels >= facts.sourcePixels;
}

struct TSampled {
    qint64 bytes = 0;
    qint64 pixels = 0;
    qint64 thumbnailBytes = 0;
    int count = 0;
};

// Converts up to SizeSamplesPerKind of `kind`, spread over the book, as the build would.
TSampled Sample(const std::vector<const TPictureFacts *> &kind, const TBookPictureOptions &options,
                const QString &workFolder, const std::stop_token &stop)
{
    TSampled sampled;
    const qsizetype n = qsizetype(kind.size());
    const qsizetype samples = std::min<qsizetype>(n, SizeSamplesPerKind);
    for (qsizetype i = 0; i < samples; ++i) {
        if (stop.stop_requested())
            throw ECancelled(LangText(lang::lsBuildCancelled));
        const TPictureFacts &facts = *kind[size_t(i * n / samples + n / (2 * samples))];
        const TBookPicture picture = MakeBookPicture(facts.path, int(i), workFolder, options, stop);
        sampled.bytes += picture.file.isEmpty() ? picture.bytes.size() : QFileInfo(picture.file).size();
        if (!picture.file.isEmpty())
            QFile::remove(picture.file);
        sampled.pixels += facts.bookPixels;
        sampled.thumbnailBytes += picture.thumbnail.size();
        ++sampled.count;
    }
    return sampled;
}

qint64 Reckoned(const std::vector<const TPictureFacts *> &kind, const TSampled &sampled)
{
    qint64 bytes = 0;
    const double perPixel = sampled.pixels > 0 ? double(sampled.bytes) / double(sampled.pixels) : 0;
    for (const TPictureFacts *facts : kind)
        bytes += qint64(perPixel * double(facts->bookPixels));
    return bytes;
}

} // namespace

TBookFormat FormatOf(const QString &destination)
{
    return IsBundlePath(destination) ? TBookFormat::bundle : TBookFormat::apk;
}

qint64 StoreLimitFor(TBookFormat format)
{
    return format == TBookFormat::apk ? store::Apk.bytes : store::BaseModule.bytes + store::InstallTimePacks.bytes;
}

TSizeEstimate EstimateBookSize(const QStringList &pictures, const TBook &book, TBookFormat format,
                               const std::stop_token &stop)
{
    std::vector<TPictureFacts> facts;
    facts.reserve(size_t(pictures.size()));
    for (const QString &path : pictures)
        facts.push_back(FactsOf(path, book.maxSide));
    qint64 bytes = TemplateBytes + EntryBytes * pictures.size() * (book.thumbnails ? 2 : 1);
    // Kinds that weigh differently per pixel: photos coded again smaller, photos as PNG, others.
    std::vector<const TPictureFacts *> kept, shrunk, photos, others;
    for (const TPictureFacts &picture : facts) {
        if (picture.jpeg && book.keepJpeg && KeptAsItIs(picture)) {
            bytes += picture.fileBytes;
            kept.push_back(&picture);
        } else {
            (!picture.jpeg ? others : book.keepJpeg ? shrunk : photos).push_back(&picture);
        }
    }
    const TBookPictureOptions options{book.keepJpeg, book.maxSide, book.thumbnails};
    const QTemporaryDir work(PrivateWorkFolder() + QStringLiteral("estimate-XXXXXX"));
    const QString workFolder = work.path() + QLatin1Char('/');
    TSampled thumbnails;
    for (const auto *kind : {&shrunk, &photos, &others}) {
        const TSampled sampled = Sample(*kind, options, workFolder, stop);
        bytes += Reckoned(*kind, sampled);
        thumbnails.thumbnailBytes += sampled.thumbnailBytes;
        thumbnails.count += sampled.count;
    }
    // Kept photos converted only for their thumbnails, when nothing else showed their weight.
    if (book.thumbnails && thumbnails.count == 0)
        thumbnails = Sample(kept, options, workFolder, stop);
    if (book.thumbnails)
        bytes += pictures.size() * (thumbnails.count > 0 ? thumbnails.thumbnailBytes / thumbnails.count : ThumbnailGuess);
    return {bytes, StoreLimitFor(format)};
}

QString SizeEstimateText(const TSizeEstimate &estimate, TBookFormat format)
{
    const QString size = LangFormat(lang::lsSizeEstimate, {MegabytesText(estimate.bytes)});
    if (!estimate.overLimit())
        return size;
    const int over = format == TBookFormat::apk ? lang::lsSizeOverApkLimit : lang::lsSizeOverBundleLimit;
    return size + QLatin1Char(' ') + LangFormat(over, {MegabytesText(estimate.limit)});
}

QString MegabytesText(qint64 bytes) { return QString::number(double(bytes) / 1e6, 'f', 1); }
