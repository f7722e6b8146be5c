#pragma once

// Shared by the fuzz targets whose readers take a path: each input is written to a scratch file
// in a folder of this process (in memory where /dev/shm exists, so the disk is not worn),
// removed when the process ends normally.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

// The application object the readers need (the program's folder, the locale's encoding).
inline void StartQt(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
}

inline const QString &ScratchFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = QStringLiteral("%1/tessaly-fuzz-%2/").arg(base).arg(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        static const std::string removeAtExit = path.toStdString();
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return path;
    }();
    return folder;
}

// Writes the input to `name` in the scratch folder and returns its path; aborts when it cannot,
// since every later finding would be about a missing file instead.
inline QString WriteScratch(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = ScratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}

} // namespace fuzzsupport
