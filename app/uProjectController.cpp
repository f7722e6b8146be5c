/*
 * Carries out the project commands of the main window: save, save as, open, new, rename, and
 * export to or import from an archive. A project's settings live in UserConfig and its picture
 * list in the image strip; saving writes both into the project file, and loading reads the file
 * back into the settings and refills the strip. The controller tells the window what changed only
 * through signals such as title, path, modified, busy and actionsNeedUpdate. Archive packing and
 * unpacking run as a background job through RunInBackground, and the follow-up step runs when that
 * job finishes.
 */
#include "uProjectController.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uFrmInputString.h"
#include "uImageStrip.h"
#include "uJob.h"
#include "uLangIds.h"
#include "uMainState.h"
#include "uPackageNames.h"
#include "uPreview.h"
#include "uProjectArchive.h"
#include "uProjectFile.h"
#include "uPrompts.h"
#include "uRecentProjects.h"
#include "uStartup.h"
#include "uUserConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ProjectFilter = QStringLiteral("XML Documents (*.xml)");
const QString ArchiveFilter = QStringLiteral("Android image files (*.vlt)");

// A remembered file gives its folder: "/p/a.xml" yields "/p"; nothing remembered gives `fallback`.
QString FolderOrDefault(const QString &remembered, const QString &fallback)
{
    return remembered.isEmpty() ? fallback : QFileInfo(remembered).absolutePath();
}

QString ProjectsFolder() { return GetUserDataFolder() + QStringLiteral("Projects/"); }

TProjectData FromSettings(const TUser &user, const QStringList &images)
{
    return {user.book(), {}, user.keyStorePath(), user.newKeyStorePath(), images};
}

// Only the book and key-store paths go back to the settings; the picture list goes to the strip
// instead.
void ToSettings(const TProjectData &data, TUser &user)
{
    user.setBook(data.book);
    user.setKeyStorePath(data.keyStorePath);
    user.setNewKeyStorePath(data.newKeyStorePath);
}

// A shared archive's project can name any file of this computer, a private key as well as a
// picture, and the next export would pack it. Such pictures are loaded only when the person says
// so; archives of older versions held only the project file and named pictures this way.
// True when pictures were left out.
bool LeaveOutForeignPictures(const QString &projectFile, QStringList &images)
{
    const QStringList outside = PicturesOutsideFolder(projectFile, images);
    if (outside.isEmpty())
        return false;
    // Lists at most ten pictures: with 13 outside, the question shows the first ten and a "..."
    // line, while the count it gives is 13.
    constexpr int Listed = 10;
    QStringList shown = outside.mid(0, Listed);
    if (outside.size() > Listed)
        shown << QStringLiteral("...");
    const QString question = LangFormat(lang::lsImportPicturesOutside,
                                        {projectFile, int(outside.size()), shown.join(QLatin1Char('\n'))});
    // Only Yes keeps them; any other answer leaves out every outside picture, each copy of a
    // repeated path included.
    if (Prompts().ask(question, pbYes | pbNo | pbNoByDefault, TPromptIcon::warning) == pbYes)
        return false;
    for (const QString &picture : outside)
        images.removeAll(picture);
    return true;
}

} // namespace

// "[*]" is where the window shows its unsaved-changes mark.
QString MainTitle(const QString &applicationName)
{
    return QStringLiteral("Tessaly-") + applicationName + QStringLiteral("[*]");
}

// Keeps references to the strip and the preview, which must outlive the controller.
TProjectController::TProjectController(TImageStrip &strip, TPreview &preview, QObject *parent)
    : QObject(parent), fStrip(strip), fPreview(preview), fTitle(MainTitle(QStringLiteral("New application")))
{
}

void TProjectController::setModified(bool modified)
{
    // Emits only on a real change, so repeating a state sends no signal.
    if (fModified == modified)
        return;
    fModified = modified;
    emit modifiedChanged(modified);
}

void TProjectController::SetProjectPath(const QString &path)
{
    fProjectPath = path;
    emit projectPathChanged(path);
}

void TProjectController::SetTitle(const QString &applicationName)
{
    fTitle = MainTitle(applicationName);
    emit titleChanged(fTitle);
}

void TProjectController::ClearPictures()
{
    fStrip.clearAll();
    fPreview.clearPicture();
}

bool TProjectController::SaveProject(const QString &path)
{
    // The file is written from the current settings and the strip's paths; the path, title and
    // recent list then follow it.
    WriteProjectFile(path, FromSettings(UserConfig(), fStrip.paths()));
    SetProjectPath(path);
    SetTitle(UserConfig().ApplicationName());
    TRecentProjects::Add(path);
    emit actionsNeedUpdate();
    return true;
}

bool TProjectController::SaveProjectAs()
{
    TUser &user = UserConfig();
    const QString nameSource = fProjectPath.isEmpty() ? user.ApplicationName() : fProjectPath;
    const QString path = Prompts().saveFile({QStringLiteral("Save project as"),
                                             FolderOrDefault(user.saveProjectFile(), ProjectsFolder()),
                                             ExtractFileTitle(nameSource), ProjectFilter, QStringLiteral("xml"), false});
    if (path.isEmpty())
        return false;
    // Remembered before the overwrite question, so declining still starts the next dialog in this
    // folder.
    user.setSaveProjectFile(path);
    if (QFileInfo::exists(path) &&
        Prompts().ask(LangFormat(lang::lsProjectFileExists, {path}), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return false;
    return SaveProject(path);
}

bool TProjectController::Save()
{
    const bool saved = fProjectPath.isEmpty() ? SaveProjectAs() : SaveProject(fProjectPath);
    // The modified mark is cleared only when a save went through.
    if (saved)
        setModified(false);
    return saved;
}

void TProjectController::LoadProject(const QString &path, bool fromArchive)
{
    emit busyChanged(true);
    // Clears the busy state on every way out of this method, an error raised while reading
    // included.
    struct TBusyEnd {
        TProjectController *self;
        ~TBusyEnd() { emit self->busyChanged(false); }
    } busyEnd{this};
    TProjectData data = FromSettings(UserConfig(), {});
    ReadProjectFile(path, data); // raises before anything changed
    // Only projects from an imported archive are checked for pictures outside their folder.
    const bool leftOut = fromArchive && LeaveOutForeignPictures(path, data.images);
    const QString replacedIcon = ResolveProjectPaths(path, data);
    ToSettings(data, UserConfig());
    ClearPictures();
    // A picture found neither where it was nor beside the project stays in the book, marked
    // missing under its old place: saving must not drop it without a word.
    QStringList pictures;
    const QDir projectFolder = QFileInfo(path).absoluteDir();
    // Blank entries are dropped. A picture is kept at its resolved place when a file is there,
    // else at the stored path taken against the project folder: "img/a.png" in "/p/x.xml" becomes
    // "/p/img/a.png", while an absolute stored path stays as it is; cleanPath then folds "a/../b"
    // into "b".
    for (const QString &stored : std::as_const(data.images)) {
        if (stored.isEmpty())
            continue;
        const QString picture = ResolveProjectPicture(path, stored);
        pictures << QDir::cleanPath(QFileInfo(picture).isFile() ? picture : projectFolder.absoluteFilePath(stored));
    }
    fStrip.appendPictures(pictures);
    SetProjectPath(path);
    SetTitle(data.book.appName);
    TRecentProjects::Add(path);
    setModified(leftOut); // the file still names what the book left out
    if (!replacedIcon.isEmpty())
        emit notice(LangFormat(lang::lsEarlierIconReplaced, {replacedIcon}));
}

void TProjectController::OpenProject()
{
    // A refused or cancelled save-changes question leaves the current project as it is.
    if (!AskSaveChanges(lang::lsSaveBeforeOpen))
        return;
    TUser &user = UserConfig();
    const QString path = Prompts().openFile(
        {QStringLiteral("Load project"), FolderOrDefault(user.loadProjectFile(), ProjectsFolder()), {}, ProjectFilter, {}});
    if (!path.isEmpty()) {
        user.setLoadProjectFile(path);
        LoadProject(path);
    }
    emit actionsNeedUpdate();
}

void TProjectController::NewProject()
{
    ClearPictures();
    emit statusText({});
    ResetApplicationSettings();
    SetProjectPath({});
    SetTitle(QStringLiteral("New application"));
    setModified(false);
    emit actionsNeedUpdate();
}

void TProjectController::ResetApplicationSettings()
{
    TUser &user = UserConfig();
    // The package name is derived after the name is set, so it follows "New application".
    user.setApplicationName(QStringLiteral("New application"));
    user.setPackagePrefix(QStringLiteral("com.zenvo.image"));
    // Spelt as the command line spells a book's package: readable, the same for the same name.
    user.setPackageName(DefaultPackageName(user.ApplicationName()));
    // A destination chosen for the last book is not this one's.
    TBook book = user.book();
    book.destinationFollowsName = true;
    user.setBook(book);
    user.setVersionCode(1);
    user.setVersionName(QStringLiteral("1.0"));
    user.SaveConfigs();
}

void TProjectController::RenameApplication()
{
    const QString name = InputString(LangText(lang::lsApplicationNameNoun), UserConfig().ApplicationName(), stString, false);
    // An empty result leaves the name, the file and the title as they were.
    if (name.isEmpty())
        return;
    UserConfig().setApplicationName(name);
    // With a project file the new name is written into it at once and the modified mark is left as
    // it is; without one the name lives only in the settings.
    if (!fProjectPath.isEmpty())
        WriteApplicationName();
    SetTitle(name);
}

void TProjectController::WriteApplicationName() { ::WriteApplicationName(fProjectPath, UserConfig().ApplicationName()); }

bool TProjectController::AskSaveChanges(int question)
{
    // Returns true when the calling command may go on: with nothing unsaved there is no question,
    // and Discard goes on without saving.
    if (!fModified)
        return true;
    const TPromptButton answer = Prompts().ask(LangFormat(question, {SaveChangesName(UserConfig().ApplicationName())}),
                                               pbSave | pbDiscard | pbCancel, TPromptIcon::question);
    if (answer == pbDiscard)
        return true;
    // Cancel, or any answer other than Save, stops the command.
    if (answer != pbSave)
        return false;
    // Only a save that happened lets the command go on: a cancelled dialog or a failed write
    // keeps the work where it is.
    try {
        return Save();
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

bool TProjectController::ExportProjectTo(const QString &archive)
{
    // The project file goes beside the archive under the current project's file name: archive
    // "/out/b.vlt" and project "/p/a.xml" give "/out/a.xml".
    const QString projectFile = QFileInfo(archive).absolutePath() + QLatin1Char('/') + QFileInfo(fProjectPath).fileName();
    if (QFileInfo::exists(archive) &&
        Prompts().ask(LangFormat(lang::lsExportArchiveExists, {projectFile}), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return false;
    // SaveProject also makes the copy beside the archive the current project path, title and
    // recent entry.
    SaveProject(projectFile);
    setModified(false); // the project file beside the archive holds all of it now
    // The archive replaces the old one only once it is complete, and a failure is shown as one.
    RunInBackground([archive, projectFile] { ExportProjectArchive(archive, projectFile); }, [archive] {
        Prompts().ask(LangFormat(lang::lsExportDone, {archive}), pbOk, TPromptIcon::information);
    });
    return true;
}

bool TProjectController::ImportProjectFrom(const QString &archive)
{
    const QString folder = ImportFolderFor(archive);
    // Agreeing means the existing folder is removed entirely in the background before the archive
    // is unpacked into it.
    if (QFileInfo::exists(folder) &&
        Prompts().ask(LangFormat(lang::lsImportFolderExists, {folder}), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return false;
    RunInBackground(
        [archive, folder] {
            QDir(folder).removeRecursively();
            UnpackProjectArchive(archive, folder);
        },
        [this, archive, folder] {
            Prompts().ask(LangFormat(lang::lsImportDone, {folder}), pbOk, TPromptIcon::information);
            // The project is loaded only after the done message, with the outside-picture check
            // switched on.
            LoadProject(FindImportedProjectFile(folder, archive), true);
            emit actionsNeedUpdate();
        });
    return true;
}

void TProjectController::RunInBackground(const std::function<void()> &work, const std::function<void()> &done)
{
    // The busy state ends before `done` runs, so a `done` that loads a project turns it on and off
    // again itself.
    emit busyChanged(true);
    auto *job = new TJob<TOutcome>(this);
    connect(job, &TJobBase::finished, this, [this, job, done] {
        const TOutcome outcome = job->outcome();
        job->deleteLater();
        emit busyChanged(false);
        try {
            // A failed outcome and any error raised by `done` are reported the same way;
            // archiveWorkFinished then still fires with the work's own result, even if `done`
            // failed.
            if (!outcome.ok)
                throw EAppError(outcome.message, outcome.details);
            done();
        } catch (...) {
            ReportCurrentException();
        }
        emit archiveWorkFinished(outcome.ok);
    });
    job->start([work](const TJobContext &) {
        work();
        return TOutcome::Succeeded();
    });
}

void TProjectController::ExportProject()
{
    TUser &user = UserConfig();
    // With no remembered archive the folder argument is empty; the suggested name is the project
    // file's title.
    const QString archive = Prompts().saveFile({QStringLiteral("Export project"),
                                                FolderOrDefault(user.savePackageFile(), {}),
                                                ExtractFileTitle(fProjectPath), ArchiveFilter, QStringLiteral("vlt"),
                                                false});
    if (archive.isEmpty())
        return;
    user.setSavePackageFile(archive);
    ExportProjectTo(archive);
}

void TProjectController::ImportProject()
{
    if (!AskSaveChanges(lang::lsSaveBeforeOpen))
        return;
    TUser &user = UserConfig();
    const QString archive = Prompts().openFile(
        {QStringLiteral("Import project"), FolderOrDefault(user.loadPackageFile(), {}), {}, ArchiveFilter, {}});
    if (archive.isEmpty())
        return;
    user.setLoadPackageFile(archive);
    ImportProjectFrom(archive);
}
