#include "uPictureReader.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uLangIds.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Qt refuses any picture over 128 MB of pixels by default. The limit is process-wide; it is
// raised once, far enough that every picture under the ceiling decodes whatever pixel format
// its decoder picks (up to 8 bytes a pixel for 16-bit channels).
void RaiseAllocationLimit()
{
    static const bool raised = [] {
        const int needed = int(MaxPicturePixels * 8 >> 20);
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < needed)
            QImageReader::setAllocationLimit(needed);
        return true;
    }();
    Q_UNUSED(raised);
}

[[noreturn]] void RaiseNotAPicture(const QString &path, const QString &reason)
{
    throw EAppError(LangFormat(lang::lsBuildNotAPicture, {path, reason}));
}

[[noreturn]] void RaiseTooLarge(const QString &path, QSize size)
{
    throw EAppError(LangFormat(lang::lsBuildPictureTooLarge,
                               {path, size.width(), size.height(), MaxPicturePixels / 1000000}));
}

bool OverCeiling(QSize size) { return qint64(size.width()) * size.height() > MaxPicturePixels; }

} // namespace

TPictureReader::TPictureReader(const QString &path) : fPath(path)
{
    RaiseAllocationLimit();
    // Asking a decoder opens the file, which for a pipe waits until someone writes to it.
    fSpecial = IsSpecialFile(path);
    if (fSpecial)
        return;
    fReader.setFileName(path);
    fReader.setAutoTransform(true);
    fCanRead = fReader.canRead();
    if (!fCanRead)
        return;
    fTurned = fReader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored = fReader.size();
    fSize = fTurned ? stored.transposed() : stored;
    fFormat = fReader.imageFormat();
}

qint64 TPictureReader::pixelBytes() const
{
    if (!fSize.isValid())
        return -1;
    const int depth = fFormat == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(fFormat).bitsPerPixel();
    return qint64(fSize.width()) * fSize.height() * std::max(depth, 8) / 8;
}

void TPictureReader::CheckReadable() const
{
    const QFileInfo info(fPath);
    if (!info.exists())
        throw EAppError(LangFormat(lang::lsBuildFileMissing, {fPath}));
    if (info.isDir())
        RaiseNotAPicture(fPath, QStringLiteral("it is a folder"));
    if (fSpecial)
        RaiseNotAPicture(fPath, QStringLiteral("it is a pipe or a device, not a file"));
    if (info.size() == 0)
        RaiseNotAPicture(fPath, QStringLiteral("the file is empty"));
    if (!fCanRead) {
        QFile file(fPath);
        if (!file.open(QIODevice::ReadOnly))
            RaiseNotAPicture(fPath, file.errorString());
        RaiseNotAPicture(fPath, QStringLiteral("its content is not in a picture format Tessaly reads"));
    }
    if (fSize.isValid() && OverCeiling(fSize))
        RaiseTooLarge(fPath, fSize);
}

QImage TPictureReader::Decode()
{
    QImage image = fReader.read();
    if (image.isNull()) {
        if (fReader.error() == QImageReader::FileNotFoundError)
            throw EAppError(LangFormat(lang::lsBuildFileMissing, {fPath}));
        RaiseNotAPicture(fPath, QStringLiteral("its picture data is damaged or incomplete"));
    }
    // Decoders that do not tell the size in advance are held to the ceiling afterwards.
    if (OverCeiling(image.size()))
        RaiseTooLarge(fPath, image.size());
    return image;
}

QImage TPictureReader::read()
{
    CheckReadable();
    return Decode();
}

QImage TPictureReader::read(const QSize &bounds)
{
    CheckReadable();
    if (bounds.isEmpty())
        return Decode();
    if (fSize.isValid() && (fSize.width() > bounds.width() || fSize.height() > bounds.height())) {
        const QSize target = fSize.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // The decoder scales before it turns the picture upright.
        fReader.setScaledSize(fTurned ? target.transposed() : target);
    }
    const QImage image = Decode();
    if (image.width() > bounds.width() || image.height() > bounds.height())
        return image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage ReadPictureFile(const QString &path) { return TPictureReader(path).read(); }
