#include "AppErrors.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "uStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Runs the real program with its own home and runtime folder, so that neither the user's
// settings nor a copy of the program the developer has open take part.
class ProgramRun {
public:
    explicit ProgramRun(const TempFolder &home) : fHome(home)
    {
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString runtimeFolder() const { return fHome.file(QStringLiteral("runtime")); }
    QString dataFolder() const { return fHome.file(QStringLiteral("Documents/zenvo/Tessaly/")); }

    void start(QProcess &process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), fHome.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // no keychain: memory only
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(fHome.path());
        process.start(QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly"), {});
        ASSERT_TRUE(process.waitForStarted());
    }

private:
    const TempFolder &fHome;
};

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
    process.kill();
    process.waitForFinished();
}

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
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(settings) && QFileInfo::exists(run.dataFolder() + QStringLiteral("Import")); }))
        << first.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(run.dataFolder() + QStringLiteral("Projects")).isDir());
    EXPECT_EQ(ReadAll(settings), ReadAll(QStringLiteral(TESSALY_TEST_DATA_DIR "/UserConfig.first-start.xml")));

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAll(), QByteArray());
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);

    // The lock of a copy that died is taken over at once.
    QProcess third;
    run.start(third);
    EXPECT_FALSE(third.waitForFinished(1500));
    Stop(third);
}

TEST(Startup, UnreadableSettingsAreSetAsideAndTheProgramStartsAnyway)
{
    TempFolder home;
    ProgramRun run(home);
    const QByteArray broken = "<Configs><ApplicationName>";
    home.write(QStringLiteral("Documents/zenvo/Tessaly/UserConfig.xml"), broken);
    QProcess process;
    run.start(process);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(run.dataFolder() + QStringLiteral("Projects")); }));
    EXPECT_EQ(ReadAll(run.dataFolder() + QStringLiteral("UserConfig.xml.bad")), broken);
    Stop(process);
    EXPECT_TRUE(process.readAllStandardError().contains("UserConfig.xml.bad"));
}

TEST(Startup, AnErrorEscapingACommandIsShownOnceAndEndsTheCommand)
{
    auto scripted = std::make_unique<TScriptedPrompts>();
    TScriptedPrompts *prompts = scripted.get();
    SetPrompts(std::move(scripted));

    Thrower thrower;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_FALSE(thrower.reached);

    bool after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("plain failure"); });
    QTimer::singleShot(0, [&] { after = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(after); // the program goes on

    EXPECT_EQ(prompts->errors, (QStringList{QStringLiteral("The step failed."), QStringLiteral("plain failure")}));
    SetPrompts(nullptr);
}
