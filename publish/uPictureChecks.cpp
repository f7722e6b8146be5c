#include "uPictureChecks.h"

#include "AppUtils.h"
#include "uJpegFile.h"
#include "uPictureReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The build keeps these as they are when they hold a picture; no decoder of ours reads them.
bool IsKeptAsItIs(const QString &path)
{
    static const QStringList Extensions = {QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("hif"),
                                           QStringLiteral("avif")};
    return Extensions.contains(QFileInfo(path).suffix().toLower());
}

// A JPEG or PNG cut short, most often by a copy that stopped. A whole file has its closing
// marker among its last bytes; only a JPEG without one (padded, or cut) is read in full.
bool EndsShort(QFile &file, const QByteArray &format)
{
    const bool jpeg = format == "jpeg";
    if (!jpeg && format != "png")
        return false;
    constexpr qint64 TailBytes = 4096;
    file.seek(std::max<qint64>(0, file.size() - TailBytes));
    if (file.read(TailBytes).contains(jpeg ? QByteArray("\xFF\xD9", 2) : QByteArrayLiteral("IEND")))
        return false;
    if (!jpeg)
        return true;
    file.seek(0);
    return JpegCutShort(file.readAll());
}

} // namespace

QString PictureProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("not found");
    if (info.isDir())
        return QStringLiteral("a folder, not a picture");
    if (IsSpecialFile(path))
        return QStringLiteral("a pipe or a device, not a picture file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    if (IsKeptAsItIs(path))
        return {};
    const TPictureReader reader(path);
    if (!reader.canRead())
        return QStringLiteral("not a picture that can be read");
    const QSize size = reader.size();
    if (qint64(size.width()) * size.height() > MaxPicturePixels)
        return QStringLiteral("too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
    if (EndsShort(file, QImageReader::imageFormat(path)))
        return QStringLiteral("cut short: the file ends before the picture does");
    return {};
}

QList<TPictureFault> BookPictureFaults(const QStringList &pictures, const QString &icon)
{
    QList<TPictureFault> faults;
    for (const QString &picture : pictures)
        if (QString reason = PictureProblem(picture); !reason.isEmpty())
            faults.append({picture, std::move(reason), false});
    if (!icon.isEmpty())
        if (QString reason = PictureProblem(icon); !reason.isEmpty())
            faults.append({icon, std::move(reason), true});
    return faults;
}
