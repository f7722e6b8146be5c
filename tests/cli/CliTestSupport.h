#pragma once

// Runs the command-line builder (and the desktop program) as a user would: a process of its
// own, a home folder of the test's, no terminal to ask for passwords on.

#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

namespace clitest {

using testsupport::TempFolder;

inline const QString Builder = QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly-build");
inline const QString Desktop = QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly");

struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// An empty password leaves TESSALY_STORE_PASSWORD unset. No display: the builder needs none,
// and the desktop program must answer --help and --version without one.
inline QProcessEnvironment BuilderEnvironment(const TempFolder &home, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral(".cache")));
    for (const char *name : {"TESSALY_KEY_PASSWORD", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (password.isEmpty())
        env.remove(QStringLiteral("TESSALY_STORE_PASSWORD"));
    else
        env.insert(QStringLiteral("TESSALY_STORE_PASSWORD"), password);
    return env;
}

// Relative paths in `arguments` count from the home folder.
inline void StartBuilder(QProcess &process, const QStringList &arguments, const QProcessEnvironment &env,
                         const QString &program = Builder, const QString &folder = {})
{
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
}

inline TProgramRun Finish(QProcess &process)
{
    process.waitForFinished(180000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline TProgramRun RunBuilder(const QStringList &arguments, const TempFolder &home, const QString &password,
                              const QString &program = Builder)
{
    QProcess process;
    StartBuilder(process, arguments, BuilderEnvironment(home, password), program, home.path());
    return Finish(process);
}

// A small picture, quick to convert.
inline QString WriteTinyPicture(const QString &path)
{
    QImage picture(24, 32, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    QDir().mkpath(QFileInfo(path).absolutePath());
    picture.save(path);
    return path;
}

// A tool's standard output and error together; empty when it could not run.
inline QString RunTool(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll());
}

} // namespace clitest
