#include "uBookPicture.h"

#include "AppErrors.h"
#include "uConvertImage.h"
#include "uJpegCodec.h"
#include "uJpegFile.h"
#include "uLangIds.h"
#include "uPictureReader.h"
#include "uPngWriter.h"
#include "uResample.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

namespace {

// Thumbnails are resampled from a picture at least twice their size, which a photo's decoder
// gives at a fraction of the full decoding's time.
const QSize ThumbnailSource(2 * ThumbnailWidth, 2 * ThumbnailHeight);

// A picture encoded anew keeps its source's quality, within reason.
constexpr int LowestQuality = 50;
constexpr int HighestQuality = 95;

QString PictureName(int index, const char *suffix) { return QStringLiteral("images%1.%2").arg(index).arg(QLatin1String(suffix)); }

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {path, file.errorString()}));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {path, file.errorString()}));
    return bytes;
}

void CheckStop(const std::stop_token &stop)
{
    if (stop.stop_requested())
        throw ECancelled(LangText(lang::lsBuildCancelled));
}

// The picture made `size` large with a sharp filter; grey stays grey.
QImage Scaled(const QImage &picture, QSize size, const std::stop_token &stop)
{
    if (picture.isNull() || picture.size() == size)
        return picture;
    const QImage scaled = ResampleLanczos(picture, size.width(), size.height(), stop);
    CheckStop(stop);
    return picture.format() == QImage::Format_Grayscale8 ? scaled.convertToFormat(QImage::Format_Grayscale8) : scaled;
}

// The photo decoded at the smallest fast scale at least `atLeast` large; raises string 115 in
// the decoder's words when its coded data is damaged, which a phone would show as grey or
// smeared blocks. Null when the decoder here does not take the photo.
QImage CheckedJpeg(const QString &source, const QByteArray &jpeg, QSize atLeast, const std::stop_token &stop)
{
    QString damage;
    QImage picture = DecodeJpeg(jpeg, atLeast, &damage, stop);
    CheckStop(stop);
    if (!damage.isEmpty())
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {source, QStringLiteral("its picture data is damaged (%1)").arg(damage)}));
    return picture;
}

struct TKeptJpeg {
    QByteArray bytes;
    QImage picture; // the pixels upright, at least as large as a thumbnail's source
};

// The photo as a JPEG for the book: its own coded data when it fits, else decoded at a reduced
// scale, made smaller and encoded at its own quality. Nothing when it is better written as PNG.
// Either way it is decoded once, at the smallest scale that serves, before it is taken.
std::optional<TKeptJpeg> KeptJpeg(const QString &source, const QByteArray &jpeg, int maxSide, const std::stop_token &stop)
{
    const QSize size = JpegUprightSize(jpeg);
    const QSize target = FittedSize(size, maxSide);
    if (target == size) {
        // Walking the codes finds what a decoder would, and gives the thumbnail's source.
        const QImage eighth = JpegEighth(jpeg);
        const bool served = eighth.width() >= ThumbnailSource.width() && eighth.height() >= ThumbnailSource.height();
        const QImage checked = served ? eighth : CheckedJpeg(source, jpeg, ThumbnailSource, stop);
        std::optional<QByteArray> kept = checked.isNull() ? std::nullopt : LosslessUprightJpeg(jpeg);
        return kept ? std::optional(TKeptJpeg{*kept, checked}) : std::nullopt;
    }
    const std::optional<TJpegLayout> layout = ReadJpegForDecoding(jpeg);
    const QImage picture = Scaled(CheckedJpeg(source, jpeg, target, stop), target, stop);
    if (!layout || picture.isNull())
        return std::nullopt;
    const int quality = std::clamp(EstimateJpegQuality(layout->lumaTableSum), LowestQuality, HighestQuality);
    const QByteArray bytes = EncodeJpeg(picture, quality);
    return bytes.isEmpty() ? std::nullopt : std::optional(TKeptJpeg{bytes, picture});
}

QByteArray Thumbnail(const QImage &picture, const QString &source, const std::stop_token &stop)
{
    const QByteArray png = EncodePng(ResampleHermite(picture, ThumbnailWidth, ThumbnailHeight, stop), TPngMode::maximum);
    CheckStop(stop);
    if (png.isEmpty())
        throw EAppError(LangFormat(lang::lsBuildThumbnailFailed, {source}));
    return png;
}

// Pictures whose PNG may pass this many bytes are written to a file as they are encoded rather
// than held in memory until the archive takes them.
constexpr qint64 LargestInMemory = qint64(48) << 20;

} // namespace

QSize FittedSize(QSize size, int maxSide)
{
    const int longer = std::max(size.width(), size.height());
    if (maxSide <= 0 || longer <= maxSide)
        return size;
    const auto side = [&](int length) { return std::max(1, int(std::lround(double(length) * maxSide / longer))); };
    return {side(size.width()), side(size.height())};
}

TBookPicture MakeBookPicture(const QString &source, int index, const QString &workFolder, const TBookPictureOptions &options,
                             std::stop_token stop)
{
    const TPictureReader header(source);
    QByteArray bytes;
    if (header.canRead() && (options.keepJpeg || options.maxSide > 0 || FileStartsAsJpeg(source))) {
        header.CheckReadable();
        bytes = ReadBytes(source);
    }
    const bool jpeg = StartsAsJpeg(bytes);
    RefuseCutShortJpeg(source, bytes);
    TBookPicture result;
    if (jpeg && options.keepJpeg) {
        if (const std::optional<TKeptJpeg> kept = KeptJpeg(source, bytes, options.maxSide, stop)) {
            CheckStop(stop);
            result.name = PictureName(index, "jpg");
            result.bytes = kept->bytes;
            if (options.thumbnail)
                result.thumbnail = Thumbnail(kept->picture, source, stop);
            return result;
        }
    }
    // A JPEG is decoded here rather than by Qt, which takes damaged data without a word and
    // misses the EXIF orientation behind an XMP segment.
    const QSize target = FittedSize(header.size(), options.maxSide);
    QImage picture = jpeg && target.isValid() ? CheckedJpeg(source, bytes, target, stop) : QImage();
    if (picture.isNull())
        picture = ReadPicture(source);
    CheckStop(stop);
    picture = Scaled(picture, FittedSize(picture.size(), options.maxSide), stop);
    result.name = PictureName(index, "png");
    if (picture.isNull() || qint64(picture.width()) * picture.height() * 4 > LargestInMemory) {
        result.file = workFolder + result.name;
        try {
            ConvertImage(source, result.file, &picture, stop);
        } catch (const EAppError &) {
            CheckStop(stop); // a stopped encoding is no failure
            throw;
        }
    } else {
        errno = 0;
        result.bytes = EncodePng(picture, TPngMode::pictures, stop);
        CheckStop(stop);
        if (result.bytes.isEmpty())
            throw EAppError(LangFormat(lang::lsBuildConvertFailed, {source, result.name, errno}));
    }
    if (options.thumbnail)
        result.thumbnail = Thumbnail(picture, source, stop);
    return result;
}

QByteArray BookPictureBytes(const TBookPicture &picture)
{
    if (picture.file.isEmpty())
        return picture.bytes;
    QFile file(picture.file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
