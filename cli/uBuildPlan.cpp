#include "uBuildPlan.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uApkIdentity.h"
#include "uBookPictures.h"
#include "uCommandLineOptions.h"
#include "uCommandLineWording.h"
#include "uLangIds.h"
#include "uPackageNames.h"
#include "uProjectFile.h"
#include "uPublish.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString DefaultPackagePrefix = QStringLiteral("com.zenvo.image");

// The path as a shell takes it back, for commands the user is told to type.
QString ShellWord(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[\\w./~+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    return QLatin1Char('\'') + QString(path).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// A folder or a picture given alone is most likely a book whose name was forgotten.
void CheckProjectFile(const QString &path)
{
    const QFileInfo info(path);
    const QString asked = QStringLiteral("To build pictures, give the book a name: tessaly-build --name NAME %1")
                              .arg(ShellWord(path));
    if (info.isDir())
        throw EUsage{QStringLiteral("%1 is a folder, not a project file. ").arg(path) + asked};
    if (!info.exists())
        throw EUsage{QStringLiteral("The project file %1 does not exist.").arg(path)};
    if (IsSpecialFile(path))
        throw EUsage{QStringLiteral("%1 is a pipe or a device, not a project file.").arg(path)};
    if (IsImageFile(path) || HasPictureExtension(path))
        throw EUsage{QStringLiteral("%1 is a picture, not a project file. ").arg(path) + asked + QStringLiteral(" ...")};
}

// Paths in a project file count from its folder, as its pictures do, never from the working folder.
TProjectData ReadProject(const QString &path, QStringList &notes)
{
    TProjectData project;
    try {
        project = ReadProjectFile(path);
    } catch (const EAppError &error) {
        throw EUsage{error.message()};
    }
    if (const QString replaced = ResolveProjectPaths(path, project); !replaced.isEmpty())
        notes << LangFormat(lang::lsEarlierIconReplaced, {replaced});
    return project;
}

QStringList NamedPictures(const TBuildRequest &request, QStringList &notes)
{
    QStringList pictures;
    for (const QString &path : request.pictures) {
        if (!QFileInfo(path).isDir()) {
            pictures << QFileInfo(path).absoluteFilePath();
            continue;
        }
        const TFolderPictures folder = PicturesInFolder(path);
        if (folder.pictures.isEmpty())
            throw EUsage{LangFormat(lang::lsNoPicturesFound, {path})};
        if (folder.skipped > 0)
            notes << LangFormat(lang::lsFilesSkipped, {folder.skipped, path});
        pictures << folder.pictures;
    }
    return pictures;
}

// Every picture and the icon are looked at before anything is converted, and all faults told at once.
// Loading a project takes letters for version code 1, which the window shows for the user to
// fix; a build from the file alone must not write a code nobody chose.
void CheckStoredVersionCode(const QString &stored)
{
    if (stored.isEmpty()) // a file without the element: 1, the documented default
        return;
    bool ok = false;
    const int code = stored.trimmed().toInt(&ok);
    if (!ok || code < 1 || code > MaxVersionCode)
        throw EUsage{LangFormat(lang::lsVersionCodeOutOfRange, {stored, MaxVersionCode})};
}

void CheckPictures(const TBuildPlan &plan)
{
    QStringList problems;
    for (const QString &picture : plan.pictures)
        if (const QString problem = BuildPictureProblem(picture); !problem.isEmpty())
            problems << QStringLiteral("  %1: %2").arg(picture, problem);
    if (!plan.book.icon.isEmpty())
        if (const QString problem = BuildPictureProblem(plan.book.icon); !problem.isEmpty())
            problems << QStringLiteral("  the icon %1: %2").arg(plan.book.icon, problem);
    if (!problems.isEmpty())
        throw EUsage{LangFormat(lang::lsPicturesUnusable, {problems.join(QLatin1Char('\n'))})};
}

// A bundle asked for with --bundle goes where the APK would, as NAME.aab.
QString BundleDestination(const QString &destination)
{
    if (destination.endsWith(QLatin1String(".aab"), Qt::CaseInsensitive))
        return destination;
    const QFileInfo apk(destination);
    return apk.path() + u'/' + apk.completeBaseName() + QStringLiteral(".aab");
}

// The project's book with what the command asks for in its place; `request.package`, a whole
// name, replaces both parts of the package name.
TBook BookOf(const TBuildRequest &request, const TProjectData &project)
{
    TBook book = project.book;
    book.appName = request.projectFile.isEmpty() ? request.name : project.book.appName;
    if (const auto parts = SplitPackage(request.package)) {
        book.packagePrefix = parts->prefix;
        book.packageName = parts->name;
    } else {
        if (book.packagePrefix.isEmpty())
            book.packagePrefix = DefaultPackagePrefix;
        if (book.packageName.isEmpty())
            book.packageName = DefaultPackageName(book.appName);
    }
    book.versionCode = request.versionCode.value_or(project.book.versionCode);
    book.versionName = !request.versionName.isEmpty() ? request.versionName
                       : request.projectFile.isEmpty() ? QStringLiteral("1.0")
                                                       : project.book.versionName;
    if (!request.icon.isEmpty())
        book.icon = QFileInfo(request.icon).absoluteFilePath();
    book.thumbnails = request.thumbnails.value_or(project.book.thumbnails);
    book.keepJpeg = request.keepJpeg.value_or(project.book.keepJpeg);
    book.maxSide = request.maxSide.value_or(project.book.maxSide);
    book.publishId = project.book.publishId;
    const QString destination = !request.output.isEmpty()           ? request.output
                                : !project.book.destination.isEmpty() ? project.book.destination
                                                                      : GetUserDataFolder() + QStringLiteral("Applications/") +
                                                                            StripFileNameChars(book.appName) +
                                                                            QStringLiteral(".apk");
    book.destination = QFileInfo(request.bundle ? BundleDestination(destination) : destination).absoluteFilePath();
    return book;
}

// An update must carry a higher version code than the copy on the phone; replacing a newer
// APK with an older one loses the newer one's number without a word.
void CheckDestinationVersion(const TBuildRequest &request, const TBuildPlan &plan)
{
    const TBook &book = plan.book;
    // Replacing a pipe or a device would put a file in its place, /dev/null itself for root.
    if (IsSpecialFile(book.destination))
        throw EUsage{LangFormat(lang::lsDestinationNotAFile, {book.destination})};
    if (request.force || !QFileInfo(book.destination).isFile())
        return;
    const auto existing = ReadApkIdentity(book.destination);
    // A project from elsewhere can name any file as its destination: only an app is replaced
    // without being asked.
    if (!existing)
        throw EUsage{QStringLiteral("The destination %1 is a file but not an app (APK); the build would replace it. "
                                    "Give another destination with -o, or --force to replace it anyway.").arg(book.destination)};
    const QString package = book.FullPackageName();
    if (existing->package != package || existing->versionCode <= book.versionCode)
        return;
    throw EUsage{LangFormat(lang::lsDestinationNewer, {book.destination, existing->versionCode, package, book.versionCode}) +
                 QStringLiteral(" Give --version-code %1 or higher, another destination with -o, or --force to "
                                "replace it anyway.")
                     .arg(existing->versionCode + 1)};
}

void CheckKeyStore(const TBuildRequest &request, const QString &keystore)
{
    const bool exists = QFileInfo::exists(keystore);
    if (request.newKeystore && exists)
        throw EUsage{LangFormat(lang::lsNewKeyStoreExists, {keystore}) +
                     QStringLiteral(" To sign with it, leave out --new-keystore; for a new key store, give "
                                    "another file with --keystore.")};
    if (!request.newKeystore && !exists)
        throw EUsage{LangFormat(lang::lsNoKeyStoreAt, {keystore}) +
                     QStringLiteral(" Check --keystore, or make a key store with --new-keystore "
                                    "--owner \"CN=Your Name\".")};
}

} // namespace

TBuildPlan MakePlan(const TBuildRequest &request)
{
    TBuildPlan plan;
    TProjectData project;
    if (!request.projectFile.isEmpty()) {
        CheckProjectFile(request.projectFile);
        plan.projectFile = QFileInfo(request.projectFile).absoluteFilePath();
        project = ReadProject(plan.projectFile, plan.notes);
        for (const QString &stored : std::as_const(project.images))
            plan.pictures << QFileInfo(ResolveProjectPicture(plan.projectFile, stored)).absoluteFilePath();
        if (plan.pictures.isEmpty())
            throw EUsage{LangFormat(lang::lsNoPicturesFound, {plan.projectFile})};
    } else {
        plan.pictures = NamedPictures(request, plan.notes);
    }
    plan.book = BookOf(request, project);
    if (const int failing = FirstFailingCheck(plan.book))
        throw EUsage{IdentityCheckText(failing)};
    if (!request.versionCode && !request.projectFile.isEmpty())
        CheckStoredVersionCode(project.VersionCodeAsStored);
    if (const QString tooMany = TooManyPictures(plan.pictures.size(), plan.book.thumbnails); !tooMany.isEmpty())
        throw EUsage{tooMany};
    CheckPictures(plan);
    const QString keystore = !request.keystore.isEmpty()      ? request.keystore
                             : !project.keyStorePath.isEmpty() ? project.keyStorePath
                                                               : GetUserDataFolder() + QStringLiteral("Keys/default.key");
    plan.keystore = QFileInfo(keystore).absoluteFilePath();
    if (const QString clash = DestinationClash(BuildInputOf(plan, {plan.keystore, {}, {}, {}})); !clash.isEmpty())
        throw EUsage{clash};
    CheckDestinationVersion(request, plan);
    CheckKeyStore(request, plan.keystore);
    return plan;
}

TBuildInput BuildInputOf(const TBuildPlan &plan, const TSigningKey &key)
{
    return {plan.book, key, plan.pictures, plan.projectFile};
}

QString PlanSummary(const TBuildPlan &plan, const QString &alias)
{
    const TBook &book = plan.book;
    return QStringLiteral("Ready to build %1\n"
                          "  app: %2, package %3, version code %4, version name %5\n"
                          "  pictures: %6, thumbnails %7\n"
                          "  key: %8 in %9")
        .arg(book.destination, book.appName, book.FullPackageName(), QString::number(book.versionCode),
             book.versionName, QString::number(plan.pictures.size()),
             book.thumbnails ? QStringLiteral("on") : QStringLiteral("off"), alias)
        .arg(plan.keystore);
}
