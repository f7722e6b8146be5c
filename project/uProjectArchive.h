#pragma once

// Project archives (".vlt"): a zip file that holds a project file and its pictures, each under
// its bare file name, so that a project travels to another machine whole.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What an archive may unpack to at most; a larger one is refused before anything is written.
constexpr qint64 MaxUnpackedArchiveSize = qint64(4) << 30;

// Packs the project file and every picture it lists that can be found (as a load finds it)
// into a new archive. Each entry has a bare file name; a picture whose name is taken already
// gets a number ("photo (2).jpg"), and the packed copy of the project file lists the packed
// names, so that an import finds every picture beside its project file. The project file
// itself is not changed. Pictures that cannot be found, and files the picture reader does not
// take for a picture, are left out and returned. The archive is complete before it replaces a
// file at `archivePath`, so a failure leaves that file as it was. Raises EAppError when the
// project file cannot be read or the archive cannot be written, and before writing anything
// when the archive would unpack to more than `maxSize` bytes, which an import refuses.
QStringList ExportProjectArchive(const QString &archivePath, const QString &projectFile,
                                 qint64 maxSize = MaxUnpackedArchiveSize);

// The stored pictures of a project file that a load would take from outside the project's
// folder (absolute paths, or paths that climb out of it): an unpacked archive should hold its
// pictures itself, so these are asked about before they are loaded.
QStringList PicturesOutsideFolder(const QString &projectFile, const QStringList &storedPictures);

// Unpacks an archive into `folder`, made when missing. Every entry is checked before anything
// is written: an entry with an absolute path, a drive, "..", or that is a link or a special
// file, and archives that would unpack to more than `maxSize` bytes or to more than the disk
// can take (keeping a margin free), are refused; the bytes are counted as they are written, as
// an entry may hold more than its header says. Entries in
// subfolders land in the same subfolders of `folder`. Raises EAppError naming the archive and
// the entry; also when the file is no zip archive, is damaged, or an entry cannot be written
// (what was written until then stays).
void UnpackProjectArchive(const QString &archivePath, const QString &folder,
                          qint64 maxSize = MaxUnpackedArchiveSize);

// The project file of an unpacked archive: the last "*.xml" file directly in `folder`, in the
// file system's order; empty when there is none or the folder does not exist.
QString FindProjectFile(const QString &folder);

// FindProjectFile for an import; raises EAppError naming the archive when it held no project.
QString FindImportedProjectFile(const QString &folder, const QString &archivePath);

// Where an archive is unpacked: GetUserDataFolder() + "Import/" + the archive's file title,
// without trailing separator. A title that names no folder of its own ("", ".", "..") is
// replaced by "project", so the import never replaces "Import/" or the folder above it.
QString ImportFolderFor(const QString &archivePath);
