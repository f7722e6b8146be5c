#include "uCommandLineBuild.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uBuildJob.h"
#include "uCommandLineOptions.h"
#include "uKeyTool.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"
#include "uProjectFile.h"
#include "uPublishChecks.h"
#include "uTerminal.h"
#include "uInterrupt.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// A request that cannot be built as asked: the user has to change the command.
struct EUsage {
    QString message;
};

void Print(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// A package name that stays the same for the same book: the name's plain letters and digits.
QString PackageNameFor(const QString &appName)
{
    QString name;
    for (QChar c : appName.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
    if (name.isEmpty() || StartsWithDigit(name))
        name.prepend(QStringLiteral("book"));
    return name;
}

QStringList PicturesIn(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList pictures;
    const QDir folder(path);
    QStringList names = folder.entryList(QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return CompareNaturalOrder(a, b) < 0; });
    for (const QString &name : std::as_const(names))
        if (IsWebImageFile(name))
            pictures << folder.filePath(name);
    return pictures;
}

struct TBuildPlan {
    TAppIdentity identity;
    int versionCode = 1;
    QString icon;
    bool thumbnails = false;
    QStringList pictures;
    QString keystore;
    QString alias;
};

TProjectData ProjectOf(const TBuildRequest &request, QStringList &pictures)
{
    if (request.projectFile.isEmpty()) {
        for (const QString &path : request.pictures)
            pictures << PicturesIn(path);
        TProjectData project;
        project.ApplicationName = request.name;
        project.VersionName = QStringLiteral("1.0");
        return project;
    }
    TProjectData project = ReadProjectFile(request.projectFile);
    for (const QString &stored : project.images) {
        const QString picture = ResolveProjectPicture(request.projectFile, stored);
        if (QFileInfo::exists(picture))
            pictures << picture;
        else
            Print(stderr, QStringLiteral("Left out: %1 (not found)").arg(stored));
    }
    return project;
}

TBuildPlan MakePlan(const TBuildRequest &request)
{
    TBuildPlan plan;
    const TProjectData project = ProjectOf(request, plan.pictures);
    TAppIdentity &id = plan.identity;
    id.appName = project.ApplicationName;
    id.packagePrefix = project.PackagePrefix.isEmpty() ? QStringLiteral("com.zenvo.image") : project.PackagePrefix;
    id.packageName = project.packageName.isEmpty() ? PackageNameFor(id.appName) : project.packageName;
    if (!request.package.isEmpty()) {
        const QStringList parts = request.package.split(QLatin1Char('.'));
        id.packagePrefix = parts.mid(0, 3).join(QLatin1Char('.'));
        id.packageName = parts.mid(3).join(QLatin1Char('.'));
    }
    id.versionName = request.versionName.isEmpty() ? project.VersionName : request.versionName;
    id.withAds = request.adsPublisherId.has_value();
    id.publishId = request.adsPublisherId.value_or(project.admobPublishId);
    id.destination = !request.output.isEmpty() ? request.output
                     : !project.apkPath.isEmpty()
                         ? project.apkPath
                         : GetUserDataFolder() + QStringLiteral("Applications/") + StripFileNameChars(id.appName) +
                               QStringLiteral(".apk");
    id.destination = QFileInfo(id.destination).absoluteFilePath();
    if (const int failing = FirstFailingCheck(id))
        throw EUsage{LangText(failing)};
    plan.versionCode = request.versionCode.value_or(project.VersionCode);
    plan.icon = request.icon.isEmpty() ? project.ApplicationIcon : QFileInfo(request.icon).absoluteFilePath();
    plan.thumbnails = request.thumbnails.value_or(project.CreateThumbnail);
    plan.keystore = QFileInfo(request.keystore.isEmpty() ? GetUserDataFolder() + QStringLiteral("Keys/default.key")
                                                         : request.keystore)
                        .absoluteFilePath();
    plan.alias = request.alias.isEmpty() ? ExtractFileTitle(plan.keystore).toLower() : request.alias;
    return plan;
}

struct TPasswords {
    QString store;
    QString key;
};

TPasswords AskPasswords(bool newStore)
{
    TPasswords passwords{qEnvironmentVariable("TESSALY_STORE_PASSWORD"), qEnvironmentVariable("TESSALY_KEY_PASSWORD")};
    if (passwords.store.isEmpty()) {
        passwords.store = ReadSecretFromTerminal(QStringLiteral("Key store password: "));
        if (newStore && ReadSecretFromTerminal(QStringLiteral("Once more: ")) != passwords.store)
            throw EAppError(LangText(lang::lsPasswordMismatch));
    }
    if (passwords.store.isEmpty())
        throw EAppError(QStringLiteral("No key store password: set TESSALY_STORE_PASSWORD or run from a terminal."));
    if (passwords.key.isEmpty())
        passwords.key = passwords.store;
    return passwords;
}

void PrepareKeyStore(const TBuildRequest &request, const TBuildPlan &plan, const TPasswords &passwords)
{
    TKeyTool keyTool;
    if (request.newKeystore) {
        if (QFileInfo::exists(plan.keystore))
            throw EAppError(LangText(lang::lsKeyStoreExists));
        const std::array<QString, 6> owner = *ParseOwner(request.owner);
        QDir().mkpath(QFileInfo(plan.keystore).absolutePath());
        keyTool.setKeyPath(plan.keystore);
        keyTool.setKeyPassword(passwords.store);
        keyTool.setCreatorName(owner[0]);
        keyTool.setOrganizationalUnit(owner[1]);
        keyTool.setOrganizational(owner[2]);
        keyTool.setCityOrLocality(owner[3]);
        keyTool.setStateOrProvince(owner[4]);
        keyTool.setCountryCode(owner[5]);
        keyTool.CreateKey();
        return;
    }
    if (!QFileInfo::exists(plan.keystore))
        throw EAppError(LangText(lang::lsKeyStoreMissing) + QStringLiteral(" (%1)").arg(plan.keystore));
    if (!keyTool.ValidateStorePassword(plan.keystore, passwords.store) ||
        !keyTool.ValidateKeyPassword(plan.keystore, passwords.store, plan.alias, passwords.key))
        throw EAppError(LangText(lang::lsWrongPassword));
}

TBuildInput InputOf(const TBuildRequest &request, const TBuildPlan &plan, const TPasswords &passwords)
{
    TBuildInput input;
    TPublishInfo &info = input.publishInfo;
    info.storeFile = plan.keystore;
    info.storePassword = passwords.store;
    info.keyName = plan.alias;
    info.keyPassword = passwords.key;
    info.appName = plan.identity.appName;
    info.destPath = plan.identity.destination;
    info.packagePrefix = plan.identity.packagePrefix;
    info.packageName = plan.identity.packageName;
    info.versionCode = plan.versionCode;
    info.versionName = plan.identity.versionName;
    input.appType = plan.identity.withAds ? 1 : 0;
    input.publishId = plan.identity.withAds ? plan.identity.publishId : QString();
    for (const QString &picture : plan.pictures)
        input.pictures << QFileInfo(picture).absoluteFilePath();
    input.applicationIcon = plan.icon;
    input.showThumbnail = plan.thumbnails;
    input.applicationName = plan.identity.appName;
    input.admobPublishId = plan.identity.publishId;
    input.projectFile = request.projectFile.isEmpty() ? QString() : QFileInfo(request.projectFile).absoluteFilePath();
    return input;
}

// Runs the build job to its end; Ctrl+C cancels it, and the job cleans up before it ends.
TBuildResult RunBuild(const TBuildInput &input, bool quiet)
{
    TBuildJob job;
    TInterruptWatcher interrupt;
    QEventLoop loop;
    TBuildResult result;
    QObject::connect(&interrupt, &TInterruptWatcher::interrupted, &job, &TBuildJob::cancel);
    if (!quiet) {
        QObject::connect(&job, &TBuildJob::message, [](const QString &text) { Print(stderr, text); });
        QObject::connect(&job, &TBuildJob::pictureProgress, [](int done, int total) {
            Print(stderr, QStringLiteral("picture %1 of %2").arg(done).arg(total));
        });
    }
    QObject::connect(&job, &TBuildJob::finished, &loop, [&](const TBuildResult &finished) {
        result = finished;
        loop.quit();
    });
    job.start(input);
    loop.exec();
    return result;
}

} // namespace

int RunCommandLineBuild(const QStringList &arguments)
{
    const TParsedArguments parsed = ParseBuildArguments(arguments);
    switch (parsed.action) {
    case TParsedArguments::TAction::help:
        Print(stdout, BuildUsageText());
        return 0;
    case TParsedArguments::TAction::version:
        Print(stdout, QStringLiteral("tessaly-build %1").arg(GetVersionText().trimmed()));
        return 0;
    case TParsedArguments::TAction::usageError:
        Print(stderr, parsed.error + QStringLiteral("\nTry tessaly-build --help."));
        return 2;
    case TParsedArguments::TAction::build:
        break;
    }
    LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                        QStringLiteral("Strings"));
    FindJre();
    try {
        const TBuildRequest &request = parsed.request;
        const TBuildPlan plan = MakePlan(request);
        if (const QString clash = DestinationClash(InputOf(request, plan, {})); !clash.isEmpty())
            throw EUsage{clash};
        const TPasswords passwords = AskPasswords(request.newKeystore);
        PrepareKeyStore(request, plan, passwords);
        const TBuildResult result = RunBuild(InputOf(request, plan, passwords), request.quiet);
        if (result.cancelled) {
            Print(stderr, result.message);
            return 130;
        }
        if (!result.ok)
            throw EAppError(result.message, result.details);
        Print(stdout, result.apkPath);
        Print(stdout, QStringLiteral("SHA-256 certificate fingerprint: ") + result.certificateSha256);
        return 0;
    } catch (const EUsage &usage) {
        Print(stderr, usage.message);
        return 2;
    } catch (const EAppError &error) {
        Print(stderr, error.message());
        if (!error.details().isEmpty())
            Print(stderr, parsed.request.verbose ? error.details()
                                                 : QStringLiteral("Run with --verbose to see the tool's report."));
        return 1;
    }
}
