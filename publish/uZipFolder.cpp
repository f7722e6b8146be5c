/*
 * Packs a folder into an archive that has the destination's file name but sits inside the folder,
 * after removing any earlier copy. The destination's folder is created whether packing succeeds or
 * throws. An empty result means no archive exists.
 */
#include "uPublish.h"

#include "AppUtils.h"
#include "uApkArchive.h"

#include <QDir>
#include <QFileInfo>

QString ZipFolder(const QString &folder, const QString &destination)
{
    const QString root = AddTrailingBackslash(folder);
    const QString archive = QFileInfo(root + QFileInfo(destination).fileName()).absoluteFilePath();
    auto ensureDestinationFolder = [&] { QDir().mkpath(QFileInfo(destination).absolutePath()); };
    try {
        if (QFileInfo(root).isDir()) {
            QFile::remove(archive);
            TApkArchive zip(archive);
            AddFolderTree(zip, root, true, archive);
            zip.finish();
        }
    } catch (...) {
        ensureDestinationFolder();
        throw;
    }
    ensureDestinationFolder();
    return QFileInfo::exists(archive) ? archive : QString();
}
