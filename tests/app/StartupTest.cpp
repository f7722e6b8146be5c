/*
 * Runs the real program as a child process with its own home and runtime folder, and calls the
 * single-instance lock and error reporting directly in this process. ProgramRun builds the child's
 * environment and starts it. RuntimeFolderScope points this process's runtime folder elsewhere for
 * in-process lock calls. UnusableRuntimeFolders supplies folders where no lock file can be made,
 * and WaitFor polls a condition for up to 15 seconds. The tests cover settings and folders written
 * on first start, a second copy leaving silently, the lock of a killed copy being taken over,
 * broken settings being set aside, errors that escape being shown, and lock problems being
 * reported.
 */
#include "AppErrors.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Runs the real program with its own home and runtime folder, so that neither the user's
// settings nor a copy of the program the developer has open take part.
class ProgramRun {
public:
    explicit ProgramRun(const TempFolder &home, const QString &runtimeFolder = {})
        : fHome(home), fRuntimeFolder(runtimeFolder.isEmpty() ? home.file(QStringLiteral("runtime")) : runtimeFolder)
    {
        // Only a folder made here is created and limited to its owner (0700), as runtime folders
        // are expected to be. A folder passed in is used as it is, so an unusable one stays
        // unusable.
        if (runtimeFolder.isEmpty()) {
            QDir().mkpath(fRuntimeFolder);
            QFile::setPermissions(fRuntimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    QString runtimeFolder() const { return fRuntimeFolder; }
    // Ends in a slash so that callers can append file and folder names directly.
    QString dataFolder() const { return fHome.file(QStringLiteral("Documents/zenvo/Tessaly/")); }

    void start(QProcess &process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), fHome.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        // The offscreen platform lets the program open its window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Removed so the documents folder is not taken from the environment and the program writes
        // below the private home, where dataFolder looks.
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // no keychain: memory only
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(fHome.path());
        process.start(QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly"), {});
        // A fatal assertion in a helper ends only the helper, so the calling test goes on even if
        // the start failed.
        ASSERT_TRUE(process.waitForStarted());
    }

private:
    // Held by reference: the TempFolder must outlive this object.
    const TempFolder &fHome;
    QString fRuntimeFolder;
};

// Points the runtime folder of this process somewhere else for one scope.
class RuntimeFolderScope {
public:
    // Keeps the previous value, and the destructor writes it back, so later tests see the runtime
    // folder they started with.
    explicit RuntimeFolderScope(const QString &folder) : fKept(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    ~RuntimeFolderScope() { qputenv("XDG_RUNTIME_DIR", fKept); }

private:
    QByteArray fKept;
};

struct UnusableRuntimeFolder {
    const char *what;
    QString folder;
};

// Runtime folders where no lock file can be made. Root writes into a read-only folder, but
// not below a plain file.
QList<UnusableRuntimeFolder> UnusableRuntimeFolders(const TempFolder &temp)
{
    // No folder can ever be made below a plain file, even by root.
    const QString file = temp.write(QStringLiteral("plain-file"), "x");
    QList<UnusableRuntimeFolder> folders{{"below a plain file", file + QStringLiteral("/runtime")}};
    if (::geteuid() != 0) {
        const QString readOnly = temp.file(QStringLiteral("read-only"));
        QDir().mkpath(readOnly);
        // Read and search only, with no write permission for the owner.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        folders.append({"read-only", readOnly});
    }
    return folders;
}

// Checks the condition every 50 ms and gives up after 15 s. It runs no event loop, so any
// condition that needs the child's output reads that output itself.
bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 15000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void Stop(QProcess &process)
{
    // On Unix this is a hard kill with no clean-up, so the lock file stays behind just as it would
    // after a crash. The third start relies on this.
    process.kill();
    process.waitForFinished();
}

// Throws on every event, so the line after the throw never runs and reached stays false. The test
// checks this.
class Thrower : public QObject {
public:
    bool reached = false;
    bool event(QEvent *) override
    {
        throw EAppError(QStringLiteral("The step failed."));
        reached = true;
    }
};

} // namespace

TEST(Startup, FirstStartWritesDefaultsAndFoldersAndASecondCopyEndsSilently)
{
    TempFolder home;
    ProgramRun run(home);
    QProcess first;
    run.start(first);
    const QString settings = run.dataFolder() + QStringLiteral("UserConfig.xml");
    // The settings file and the Import folder mark the end of first start. On a time-out, the
    // child's error output is printed.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(settings) && QFileInfo::exists(run.dataFolder() + QStringLiteral("Import")); }))
        << first.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(run.dataFolder() + QStringLiteral("Projects")).isDir());
    // The first window starts a new project, whose package name is its name in lower case.
    EXPECT_EQ(ReadAll(settings), ReadAll(QStringLiteral(TESSALY_TEST_DATA_DIR "/UserConfig.first-window.xml")));

    QProcess second;
    run.start(second);
    // The second copy must end by itself within 15 s with exit code 0. readAll reads standard
    // output, the default read channel, which must be empty.
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAll(), QByteArray());
    // The second copy must leave the first one undisturbed.
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);

    // The lock of a copy that died is taken over at once.
    QProcess third;
    run.start(third);
    // Still running after 1.5 s means the stale lock was not taken as a sign of a running copy.
    EXPECT_FALSE(third.waitForFinished(1500));
    Stop(third);
}

TEST(Startup, UnreadableSettingsAreSetAsideAndTheProgramStartsAnyway)
{
    TempFolder home;
    ProgramRun run(home);
    // A truncated XML document, so the settings cannot be parsed.
    const QByteArray broken = "<Configs><ApplicationName>";
    home.write(QStringLiteral("Documents/zenvo/Tessaly/UserConfig.xml"), broken);
    QProcess process;
    run.start(process);
    // The notice comes once the window is up; wait for it rather than for the window's folders.
    QByteArray errors;
    EXPECT_TRUE(WaitFor([&] {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
        // The child's message names the file the broken settings were moved to.
        return errors.contains("UserConfig.xml.bad");
    })) << errors.toStdString();
    // The set-aside file keeps the broken bytes unchanged.
    EXPECT_EQ(ReadAll(run.dataFolder() + QStringLiteral("UserConfig.xml.bad")), broken);
    EXPECT_EQ(process.state(), QProcess::Running);
    Stop(process);
}

TEST(Startup, AnErrorEscapingACommandIsShownOnceAndEndsTheCommand)
{
    auto scripted = std::make_unique<TScriptedPrompts>();
    // The raw pointer stays valid while SetPrompts owns the object. Prompts are reset to null at
    // the end, and the pointer is not used after that.
    TScriptedPrompts *prompts = scripted.get();
    SetPrompts(std::move(scripted));

    Thrower thrower;
    QEvent event(QEvent::User);
    // The exception must not reach this call. sendEvent returns false and the message goes to the
    // prompts instead.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_FALSE(thrower.reached);

    bool after = false;
    // Two zero-delay timers run in queue order. The first throws a non-application exception, and
    // the second shows that event handling continued.
    QTimer::singleShot(0, [] { throw std::runtime_error("plain failure"); });
    QTimer::singleShot(0, [&] { after = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(after); // the program goes on

    // Each error is recorded exactly once, in order: the application error's text, then the
    // standard exception's message.
    EXPECT_EQ(prompts->errors, (QStringList{QStringLiteral("The step failed."), QStringLiteral("plain failure")}));
    SetPrompts(nullptr);
}

TEST(Startup, OnlyALockHeldByARunningCopyMeansAlreadyRunning)
{
    TempFolder temp;
    {
        RuntimeFolderScope scope(temp.path());
        // The first lock is held until the block ends, so the second call meets a lock held by a
        // live holder.
        const TSingleInstance first = AcquireSingleInstanceLock();
        ASSERT_TRUE(first.lock);
        EXPECT_FALSE(first.alreadyRunning);
        EXPECT_TRUE(first.problem.isEmpty());
        const TSingleInstance second = AcquireSingleInstanceLock();
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(second.alreadyRunning);
        EXPECT_TRUE(second.problem.isEmpty());
    }
    for (const auto &unusable : UnusableRuntimeFolders(temp)) {
        RuntimeFolderScope scope(unusable.folder);
        const TSingleInstance instance = AcquireSingleInstanceLock();
        EXPECT_FALSE(instance.lock) << unusable.what;
        EXPECT_FALSE(instance.alreadyRunning) << unusable.what;
        // The problem text must name the lock file path inside the unusable folder.
        EXPECT_TRUE(instance.problem.contains(unusable.folder + QStringLiteral("/Tessaly.lock")))
            << unusable.what << ": " << instance.problem.toStdString();
    }
}

TEST(Startup, AnUnusableRuntimeFolderIsReportedAndTheProgramStartsAnyway)
{
    // The program's English strings are loaded so that LangFormat below produces the same text the
    // child prints.
    LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                        QStringLiteral("Strings"));
    TempFolder temp;
    for (const auto &unusable : UnusableRuntimeFolders(temp)) {
        QString expected;
        {
            RuntimeFolderScope scope(unusable.folder);
            // The expected message is built in this process with the same unusable folder, so the
            // child's standard error must contain exactly this text.
            expected = LangFormat(lang::lsSingleInstanceUnchecked, {AcquireSingleInstanceLock().problem});
        }
        TempFolder home;
        // The unusable folder is passed in, so ProgramRun neither creates it nor changes its
        // permissions.
        ProgramRun run(home, unusable.folder);
        QProcess process;
        run.start(process);
        QByteArray errors;
        EXPECT_TRUE(WaitFor([&] {
            process.waitForReadyRead(100);
            errors += process.readAllStandardError();
            return errors.contains(expected.toUtf8());
        })) << unusable.what << ": " << errors.toStdString();
        EXPECT_EQ(process.state(), QProcess::Running) << unusable.what;
        // The Projects folder shows that startup went on past the lock problem.
        EXPECT_TRUE(QFileInfo(run.dataFolder() + QStringLiteral("Projects")).isDir()) << unusable.what;
        Stop(process);
    }
}
