#include "uBuildLeftovers.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uLangIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString LockSuffix = QStringLiteral(".lock");
const QString BuildingSuffix = QStringLiteral(".building");

QString LockPath(const QString &workFolder, const QString &stagingName)
{
    return QDir(workFolder).absoluteFilePath(stagingName + LockSuffix);
}

// Another user's files in a shared destination folder are theirs to clean.
bool OwnFile(const QFileInfo &file)
{
#ifdef Q_OS_UNIX
    return file.ownerId() == ::geteuid();
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool SameDisk(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

bool RemovePath(const QFileInfo &entry)
{
    if (entry.isDir() && !entry.isSymLink())
        return QDir(entry.absoluteFilePath()).removeRecursively();
    return QFile::remove(entry.absoluteFilePath());
}

// Whether any build other than `ownStaging` holds its lock in the work folder.
bool OtherBuildRunning(const QString &workFolder, const QString &ownStaging)
{
    const QStringList locks = QDir(workFolder).entryList({QStringLiteral("*") + LockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &lock : locks) {
        const QString staging = lock.chopped(LockSuffix.size());
        if (staging != ownStaging && BuildIsRunning(workFolder, staging))
            return true;
    }
    return false;
}

// This machine's name as one word of a file name.
QString MachineWord()
{
    static const QString word = [] {
        QString host = QSysInfo::machineHostName();
        host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
        return host.isEmpty() ? QStringLiteral("machine") : host;
    }();
    return word;
}

bool ProcessRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true;
#endif
}

// Whether a hidden archive beside a destination is a dead build's. Its name carries the
// machine and the process that write it, since two builds of one user may keep their locks
// in different work folders, or on different machines sharing the folder: only a build of
// this machine whose process is gone is dead. Names without them come from older versions,
// whose locks are in the work folder.
bool HiddenArchiveIsDead(const QRegularExpressionMatch &match, const QString &workFolder)
{
    if (match.captured(3).isEmpty())
        return !BuildIsRunning(workFolder, match.captured(1));
    return match.captured(2) == MachineWord() && !ProcessRuns(match.captured(3).toLongLong());
}

} // namespace

TStagingClaim::TStagingClaim(const QString &stagingFolder)
    : fLock(QDir::cleanPath(stagingFolder) + LockSuffix)
{
    fLock.setStaleLockTime(0); // only a lock whose process is gone is stale, whatever its age
    if (!fLock.tryLock(0))
        throw EAppError(LangFormat(lang::lsBuildWriteFailed,
                                   {QFileInfo(QDir::cleanPath(stagingFolder)).absolutePath(),
                                    QStringLiteral("its lock file cannot be made")}));
}

bool BuildIsRunning(const QString &workFolder, const QString &stagingName)
{
    const QString path = LockPath(workFolder, stagingName);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    // A lock that cannot be read is taken for a running build: removing its files would be worse.
    return true;
}

QString IntermediateArchivePath(const QString &destination, const QString &workFolder, const QString &stagingName)
{
    const QFileInfo file(destination);
    if (SameDisk(file.absolutePath(), workFolder))
        return QDir(workFolder).absoluteFilePath(stagingName + BuildingSuffix);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QLatin1Char('.') + stagingName + QLatin1Char('.') +
           MachineWord() + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + BuildingSuffix;
}

QStringList RemoveDeadBuildLeftovers(const QString &workFolder, const QString &destination, const QString &ownStaging)
{
    QStringList removed;
    const auto remove = [&](const QFileInfo &entry) {
        if (OwnFile(entry) && RemovePath(entry))
            removed << entry.absoluteFilePath();
    };
    // Beside the destination first: their owners are told by the work folder's locks.
    const QFileInfo target(destination);
    const QString name = target.fileName();
    const QRegularExpression building(QStringLiteral("^\\.%1\\.([A-Za-z]+[1-8]{10})(?:\\.([A-Za-z0-9-]+)\\.([0-9]+))?%2(\\.ready)?$")
                                          .arg(QRegularExpression::escape(name), QRegularExpression::escape(BuildingSuffix)));
    const QFileInfoList beside = target.absoluteDir().entryInfoList(
        {QStringLiteral(".") + name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : beside) {
        const QRegularExpressionMatch match = building.match(entry.fileName());
        if (match.hasMatch() && match.captured(1) != ownStaging && HiddenArchiveIsDead(match, workFolder))
            remove(entry);
    }
    // The aligner's copies carry no build's name: they are leftovers once no other build runs.
    if (!OtherBuildRunning(workFolder, ownStaging)) {
        const QFileInfoList aligning = target.absoluteDir().entryInfoList(
            {name + QStringLiteral(".aligning"), QStringLiteral(".") + name + QStringLiteral(".aligning.*")},
            QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : aligning)
            remove(entry);
    }
    // Only what builds put there: staging, manifest and large-picture folders, archives and locks.
    static const QRegularExpression own(
        QStringLiteral("^(manifest-)?([A-Za-z]+[1-8]{10})(\\.lock|\\.building|\\.building\\.ready|\\.pictures)?$"));
    const QFileInfoList staged =
        QDir(workFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : staged) {
        const QRegularExpressionMatch match = own.match(entry.fileName());
        if (!match.hasMatch() || match.captured(2) == ownStaging || BuildIsRunning(workFolder, match.captured(2)))
            continue;
        if (QFileInfo::exists(entry.absoluteFilePath())) // a dead build's lock is gone once tried
            remove(entry);
    }
    return removed;
}
