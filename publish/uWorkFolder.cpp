#include "uWorkFolder.h"

#include "AppErrors.h"
#include "uLangIds.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Unusable(const QString &folder, const QString &reason)
{
    throw EAppError(LangFormat(lang::lsWorkFolderUnusable, {folder, reason}));
}

#ifdef Q_OS_UNIX

constexpr mode_t OwnerOnly = 0700;

// Existing folders on the way are left as they are; they belong to the user's home.
void MakeMissingFolders(const QString &folder)
{
    QString path;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::lstat(name.constData(), &info) == 0)
            continue;
        if (errno != ENOENT || (::mkdir(name.constData(), OwnerOnly) != 0 && errno != EEXIST))
            Unusable(folder, qt_error_string(errno));
    }
}

// lstat, so that a link planted in the folder's place is seen, never followed.
void CheckOwnFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        Unusable(folder, qt_error_string(errno));
    if (S_ISLNK(info.st_mode))
        Unusable(folder, QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(info.st_mode))
        Unusable(folder, QStringLiteral("it is not a folder"));
    if (info.st_uid != ::geteuid())
        Unusable(folder, QStringLiteral("it belongs to another user"));
    if ((info.st_mode & 07777) != OwnerOnly && ::chmod(name.constData(), OwnerOnly) != 0)
        Unusable(folder, qt_error_string(errno));
}

#endif

// The user's cache folder. A relative XDG_CACHE_HOME is to be ignored, by the rules of the base
// folders, or the work folder would land wherever the build happens to run.
QString CacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}

} // namespace

QString PrivateWorkFolder()
{
    const QString cache = CacheFolder();
    const QString folder = QDir::cleanPath(cache + QStringLiteral("/zenvo/Tessaly"));
    if (cache.isEmpty() || !QDir::isAbsolutePath(folder))
        Unusable(folder, QStringLiteral("the user has no cache folder"));
#ifdef Q_OS_UNIX
    MakeMissingFolders(folder);
    CheckOwnFolder(folder);
#else
    if (!QDir().mkpath(folder))
        Unusable(folder, QStringLiteral("it cannot be created"));
#endif
    return folder + QLatin1Char('/');
}
