/*
 * Collects the full paths of new pictures from a multi-file open dialog, from a folder the user
 * picks, or from files and folders dropped on the window. The two TImageSource classes handle the
 * interactive choices. ListImageFiles does the folder listing that both the folder choice and the
 * drop path rely on.
 */
#include "uImageSource.h"

#include "AppUtils.h"
#include "uExtendDialogs.h"
#include "uPrompts.h"
#include "uUserConfig.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QStringList TImageFromFile::LoadImages()
{
    TUser &user = UserConfig();
    // The dialog opens in the folder of the last picture path stored in the user settings, or with
    // no folder when none is stored.
    const QString folder = user.loadImagePath().isEmpty() ? QString() : QFileInfo(user.loadImagePath()).absolutePath();
    const QStringList chosen = Prompts().openFiles(
        {QStringLiteral("Add image files"), folder, {},
         QStringLiteral("Android Image files (%1);;PNG files (%2);;JPEG files (%3);;GIF files (%4)")
             .arg(PatternsInEveryCase({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif")}),
                  PatternsInEveryCase({QStringLiteral("png")}),
                  PatternsInEveryCase({QStringLiteral("jpg"), QStringLiteral("jpeg")}),
                  PatternsInEveryCase({QStringLiteral("gif")})),
         {}});
    QStringList pictures;
    for (const QString &path : chosen) {
        // Every chosen path is stored in turn, so the last one in the list decides where the next
        // dialog opens, even if that file fails IsImageFile.
        user.setLoadImagePath(path);
        if (IsImageFile(path))
            pictures << path;
    }
    return pictures;
}

QStringList TImageFromFolder::LoadImages()
{
    QString folder;
    if (!SelectFolder(QStringLiteral("Add images from folder"), {}, folder))
        return {};
    return ListImageFiles(folder);
}

QStringList ListImageFiles(const QString &folder)
{
    // The file system's own order is no order a person chose (hash order on most Linux file
    // systems), so the pages follow their names.
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return CompareNaturalOrder(a.fileName(), b.fileName()) < 0; });
    QStringList pictures;
    for (const QFileInfo &entry : std::as_const(entries))
        if (IsWebImageFile(entry.fileName()))
            pictures << entry.absoluteFilePath();
    return pictures;
}

QStringList DroppedImageFiles(const QStringList &paths)
{
    QStringList pictures;
    for (const QString &path : paths) {
        // A dropped folder adds only its own files, sorted by name. Its subfolders are not
        // searched.
        if (QFileInfo(path).isDir())
            pictures << ListImageFiles(path);
        else if (IsWebImageFile(path))
            pictures << path;
    }
    return pictures;
}
