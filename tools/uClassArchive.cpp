#include "uClassArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What makes an archive stale: the runtime (its program and the virtual machine it loads) and
// the tool archives whose classes it holds. A new runtime has new files, so their times differ.
QByteArray Identity(const QString &java, const QString &toolsFolder)
{
    const QFileInfo program(QFileInfo(java).canonicalFilePath());
    QStringList files = {program.filePath(), program.absolutePath() + QStringLiteral("/../lib/server/libjvm.so")};
    for (const QFileInfo &jar : QDir(toolsFolder).entryInfoList({QStringLiteral("*.jar")}, QDir::Files, QDir::Name))
        files << jar.filePath();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &file : files) {
        const QFileInfo info(file);
        hash.addData(QStringLiteral("%1\n%2\n%3\n")
                         .arg(info.absoluteFilePath())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .toUtf8());
    }
    return hash.result().toHex().left(24);
}

bool IsOwnPrivateFolder(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The archives' folder, made private to the user; empty when it is not safely the user's own.
QString ArchiveFolder(const QString &cacheFolder)
{
    if (cacheFolder.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(cacheFolder + QStringLiteral("/Tessaly-java"));
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    return IsOwnPrivateFolder(cacheFolder) && IsOwnPrivateFolder(folder) ? folder : QString();
}

} // namespace

bool IsOwnPrivateFile(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString ProgramCacheFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cache + QStringLiteral("/zenvo"));
}

TClassArchive PrepareClassArchive(const QString &java, const QString &toolsFolder, const QString &cacheFolder)
{
    const QString folder = ArchiveFolder(cacheFolder);
    if (folder.isEmpty())
        return {};
    TClassArchive archive;
    archive.path = folder + QStringLiteral("/tools-") + QString::fromLatin1(Identity(java, toolsFolder)) +
                   QStringLiteral(".jsa");
    if (IsOwnPrivateFile(archive.path)) {
        archive.runtimeArguments << QStringLiteral("-XX:SharedArchiveFile=") + archive.path;
        return archive;
    }
    // Written under a name of this process and renamed when complete: a half-written archive,
    // or one another build writes at the same time, is never mapped.
    archive.made = archive.path + QStringLiteral(".%1.part").arg(::getpid());
    QFile::remove(archive.made);
    archive.runtimeArguments << QStringLiteral("-XX:ArchiveClassesAtExit=") + archive.made;
    return archive;
}

void KeepClassArchive(const TClassArchive &archive)
{
    if (archive.made.isEmpty() || !QFileInfo::exists(archive.made))
        return;
    const QByteArray made = QFile::encodeName(archive.made);
    if (::chmod(made.constData(), S_IRUSR | S_IWUSR) != 0 || !IsOwnPrivateFile(archive.made) ||
        ::rename(made.constData(), QFile::encodeName(archive.path).constData()) != 0)
        QFile::remove(archive.made);
}
