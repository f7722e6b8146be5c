/*
 * Lists a folder's pictures in reading order and checks single picture paths before a build. Each
 * check returns a reason in words, or an empty string when the file can be used. Files whose
 * extensions are kept as they are pass without being decoded.
 */
#include "uBookPictures.h"

#include "AppUtils.h"
#include "uPictureReader.h"

#include <QDir>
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

} // namespace

// Only the text after the last dot counts, in any case: "Cover.JPG" matches, and so does
// "cover.tar.png".
bool HasPictureExtension(const QString &fileName)
{
    static const QStringList Extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                           QStringLiteral("gif")};
    return Extensions.contains(QFileInfo(fileName).suffix().toLower());
}

TFolderPictures PicturesInFolder(const QString &folder)
{
    // Hidden and system files are listed too, so they are counted as skipped when they are not
    // pictures; folders are never listed.
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // The entries are sorted by name with CompareNaturalOrder, not by QDir, which was asked for no
    // order.
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return CompareNaturalOrder(a.fileName(), b.fileName()) < 0; });
    TFolderPictures found;
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (HasPictureExtension(entry.fileName()))
            found.pictures << entry.absoluteFilePath();
        else
            ++found.skipped;
    }
    return found;
}

// The checks run from cheapest to dearest: existence, folder, special file, opening, then
// decoding.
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
    // Formats kept as they are pass without a decoder; any other file has to be readable by
    // TPictureReader.
    if (IsKeptAsItIs(path) || TPictureReader(path).canRead())
        return {};
    // An .xml file that is not a picture is taken for a project file, and the reason says how to
    // build one.
    if (info.suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("a project file, which is built on its own, without --name");
    return QStringLiteral("not a picture that can be read");
}
