#include "uStartup.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uFormTranslation.h"
#include "uKeychainStore.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uMain.h"
#include "uPictureMemory.h"
#include "uPrompts.h"
#include "uUserConfig.h"
#include "uWidgetPrompts.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tessaly"));
    setApplicationVersion(GetVersionText().trimmed());
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void ReportCurrentException()
{
    try {
        throw;
    } catch (const EAppError &error) {
        Prompts().showError(error.message(), error.details());
    } catch (const std::exception &error) {
        Prompts().showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        Prompts().showError(QStringLiteral("An unexpected error occurred."));
    }
}

namespace {

// The user's runtime folder where the system names one; otherwise the shared temporary folder,
// with the user in the name so that every user gets a lock of their own. A named runtime
// folder that is unusable is reported rather than passed over.
QString SingleInstanceLockPath()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/Tessaly.lock");
    return QDir::tempPath() + QStringLiteral("/Tessaly-%1.lock").arg(getuid());
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Tessaly.lock");
#endif
}

} // namespace

TSingleInstance AcquireSingleInstanceLock()
{
    const QString path = SingleInstanceLockPath();
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock left by a crashed copy is taken over, never waited out
    TSingleInstance result;
    if (lock->tryLock(0)) {
        result.lock = std::move(lock);
        return result;
    }
    // Only a lock held by a live copy says "already running"; a lock that cannot be made at all
    // must not keep the program from starting.
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        result.alreadyRunning = true;
        break;
    case QLockFile::PermissionError:
        result.problem = QStringLiteral("no permission to create the lock file %1").arg(path);
        break;
    default:
        result.problem = QStringLiteral("the lock file %1 cannot be created").arg(path);
        break;
    }
    return result;
}

bool HasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

namespace {

std::unique_ptr<ISecretStore> &SecretStore()
{
    static std::unique_ptr<ISecretStore> store;
    return store;
}

// Creates and loads UserConfig; returns a notice for the user when the file had to be set aside.
QString StartUserConfig()
{
    SecretStore() = MakeSystemSecretStore();
    auto user = std::make_unique<TUser>(GetUserDataFolder() + QStringLiteral("UserConfig"), SecretStore().get());
    const QString notice = LoadConfigsOrSetAside(*user);
    InitUserConfig(std::move(user));
    return notice;
}

// Answered before the application object exists: creating it needs a display.
std::optional<int> AnswerInformationOption(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-h" || argument == "--help") {
            std::fputs("Usage: tessaly [PROJECT.xml]\n"
                       "Collects pictures into a picture book and builds it into a signed Android app.\n"
                       "With a project file saved by Tessaly, that project opens at start.\n"
                       "\n"
                       "  -h, --help   this text\n"
                       "  --version    the program's version\n"
                       "Qt's own options, such as -platform offscreen, are taken too.\n"
                       "To build a book without a window: tessaly-build --help\n",
                       stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("tessaly %s\n", GetVersionText().trimmed().toUtf8().constData());
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int RunTessaly(int argc, char **argv)
{
    if (const std::optional<int> answered = AnswerInformationOption(argc, argv))
        return *answered;
    KeepPictureBuffers();
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    // The lock comes first, so that a second copy ends before it touches settings or keychain.
    const TSingleInstance instance = AcquireSingleInstanceLock();
    if (instance.alreadyRunning)
        return 0;
    int exitCode = 1;
    try {
        // The language first: a damaged settings file is reported in its words.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, QStringLiteral("Language/English.lng"),
                            QStringLiteral("Strings"));
        const QString notice = StartUserConfig();
        if (HasDisplay())
            SetPrompts(std::make_unique<TWidgetPrompts>());
        InstallFormTranslation();
        // A project file named on the command line opens at start (the desktop's "open with").
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        TfrmMain mainWindow(arguments.isEmpty() ? QString() : arguments.constFirst());
        mainWindow.showMaximized();
        if (!instance.problem.isEmpty())
            Prompts().ask(LangFormat(lang::lsSingleInstanceUnchecked, {instance.problem}), pbOk, TPromptIcon::warning);
        if (!notice.isEmpty())
            Prompts().ask(notice, pbOk, TPromptIcon::warning);
        exitCode = app.exec();
    } catch (...) {
        ReportCurrentException();
    }
    ReleaseUserConfig();
    SecretStore().reset();
    return exitCode;
}
