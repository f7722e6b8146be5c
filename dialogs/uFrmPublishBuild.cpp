// The publish wizard's application page and result page: the build's entries and defaults, the
// build through the build job, and what the user does with its result.

#include "uFrmPublish.h"

#include "AppUtils.h"
#include "uBuildJob.h"
#include "uLangIds.h"
#include "uPrompts.h"
#include "uPublishChecks.h"
#include "uUserConfig.h"
#include "uWizardFocus.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

namespace {

// Package prefix the page shows when the stored book has none. PageBook saves whatever the field
// holds, so after the next build this default is stored with the book.
const QString DefaultPackagePrefix = QStringLiteral("com.zenvo.image");

// Returns a folder path that ends in a separator. This is the stored destination's own folder when
// the path is non-empty and that folder still exists. Otherwise it is an Applications folder under
// the user data folder, so an empty stored path and one whose folder was removed both land there.
QString DestinationFolder(const QString &apkPath)
{
    const QFileInfo stored(apkPath);
    if (!apkPath.isEmpty() && stored.absoluteDir().exists())
        return AddTrailingBackslash(QDir::toNativeSeparators(stored.absolutePath()));
    const QString folder = AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Applications"));
    // The fallback folder is made here so the save dialog and the build can start from a folder
    // that exists. mkpath also succeeds when the folder is already there, and its result is not
    // checked.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

// Fills the application page from the stored book. When the destination follows the name, the path
// is rebuilt from three parts: the destination folder, the app name passed through
// StripFileNameChars, and the suffix of the stored destination's format. An app name "Trip" with a
// stored .apk path thus gives the folder, then "Trip", then the apk suffix.
void TfrmPublish::SetAppDefaults()
{
    const TBook &book = UserConfig().book();
    TCreateAndSignPage *p = CreateAndSign;
    p->edtPackagePrefix->setText(book.packagePrefix.isEmpty() ? DefaultPackagePrefix : book.packagePrefix);
    // The flag decides whether AppNameChanged rewrites the path when the name changes. PageBook
    // saves it back with the book.
    fDestinationFollows = book.DestinationFollowsName();
    p->edtDestPath->setText(fDestinationFollows ? DestinationFolder(book.destination) + StripFileNameChars(book.appName) +
                                                      BookFileSuffix(FormatOf(book.destination))
                                                : book.destination);
    p->edtMagazineName->setText(book.appName);
    p->edtPackageName->setText(book.packageName);
    p->udVersionCode->setValue(book.versionCode);
    p->edtVersionName->setText(book.versionName);
    // The publisher id is kept for a later version that can build books with ads.
    p->edtAdmobPublish->setText(book.publishId);
    p->lblAdsUnavailable->setText(LangText(lang::lsAdsUnavailable));
    // The three ad widgets share one visibility, taken from adAds. The page's constructor keeps
    // them disabled, and this only shows or hides them.
    for (QWidget *ads : std::initializer_list<QWidget *>{p->chkEmbedAd, p->lblAdsUnavailable, p->grpAdCompany})
        ads->setVisible(adAds);
    // The build message and progress bar appear only once NextFromCreateAndSign starts a build.
    p->lblBuildMessage->hide();
    p->pbBuild->hide();
}

// Starts from the stored book so fields this page does not show are kept, then overrides each
// field the page edits. appType is set to 0 on every call.
TBook TfrmPublish::PageBook() const
{
    const TCreateAndSignPage *p = CreateAndSign;
    TBook book = UserConfig().book();
    book.destination = p->edtDestPath->text();
    book.destinationFollowsName = fDestinationFollows;
    // Blanks around the name would end up in the launcher's label and the file name.
    book.appName = p->edtMagazineName->text().trimmed();
    book.packagePrefix = p->edtPackagePrefix->text();
    book.packageName = p->edtPackageName->text();
    book.versionCode = p->udVersionCode->value();
    book.versionName = p->edtVersionName->text();
    book.appType = 0;
    book.publishId = p->edtAdmobPublish->text();
    return book;
}

void TfrmPublish::AppNameChanged()
{
    // RefreshState runs first so fReady and btnNext reflect the new name. While Next is disabled,
    // the path keeps its last value.
    RefreshState();
    if (fReady && fDestinationFollows && btnNext->isEnabled())
        CreateAndSign->edtDestPath->setText(
            DestinationForName(CreateAndSign->edtDestPath->text(), CreateAndSign->edtMagazineName->text().trimmed()));
}

// The order is: confirm a replacement, stop the estimate, save the book, start the job. Declining
// the replacement returns focus to the destination field with nothing saved. If start refuses, the
// book is already saved and the build message and bar stay hidden.
void TfrmPublish::NextFromCreateAndSign()
{
    const TCreateAndSignPage *p = CreateAndSign;
    const QString destination = p->edtDestPath->text();
    if (QFileInfo::exists(destination)) {
        const TReplaceQuestion question = ReplaceDestinationQuestion(destination);
        if (Prompts().ask(question.text, question.buttons, TPromptIcon::question) != pbYes) {
            FocusOn(wfDestination);
            return;
        }
    }

    StopEstimate(); // the build needs the cores more
    const TBook book = PageBook();
    UserConfig().setBook(book);
    TBuildInput input{book, fKey, fPictures, projectFile};
    if (!fBuildJob->start(input))
        return;

    CreateAndSign->lblBuildMessage->setText(LangText(lang::lsBuildStarting));
    CreateAndSign->lblBuildMessage->show();
    // The bar counts pictures. qMax keeps the maximum at 1 or more, so an empty picture list gives
    // a 0..1 range rather than 0..0, which QProgressBar shows as a busy indicator.
    CreateAndSign->pbBuild->setRange(0, qMax(1, int(fPictures.size())));
    CreateAndSign->pbBuild->setValue(0);
    CreateAndSign->pbBuild->show();
    Begin(0);
}

// End and hiding the bar happen for every result. On success the result page is filled and the
// wizard moves there. A cancel leaves the job's message in the build label. A failure hides the
// label and shows the message and details as an error. Both of those end in RefreshState so the
// page can be tried again.
void TfrmPublish::BuildFinished(const TBuildResult &result)
{
    End();
    CreateAndSign->pbBuild->hide();
    if (result.ok) {
        // Kept for OpenFolder on the result page.
        fApkPath = result.apkPath;
        CreateAndSign->lblBuildMessage->hide();
        const QFileInfo apk(fApkPath);
        SignResult->lblSuccess->setText(LangFormat(lang::lsPublishSuccess, {apk.fileName()}));
        SignResult->lblBookMade->setText(BookMadeText(fApkPath, apk.size(), int(fPictures.size())));
        SignResult->lblOpenFolder->setTitle(
            LangFormat(lang::lsPublishOpenFolder, {AddTrailingBackslash(QDir::toNativeSeparators(apk.absolutePath()))}));
        SignResult->edtFingerprint->setText(result.certificateSha256);
        // Puts the cursor at the start so the long fingerprint shows its beginning rather than its
        // end.
        SignResult->edtFingerprint->setCursorPosition(0);
        SelectPage(pgSignResult);
        btnOK->setFocus();
        return;
    }
    if (result.cancelled) {
        CreateAndSign->lblBuildMessage->setText(result.message);
    } else {
        CreateAndSign->lblBuildMessage->hide();
        Prompts().showError(result.message, result.details);
    }
    RefreshState();
}

// A destination the person typed or chose is kept, unless it is the one the name gives anyway.
void TfrmPublish::DestinationChosen()
{
    // A blank book holding only the path and trimmed name lets DestinationFollowsName decide the
    // flag the same way SetAppDefaults does for the stored book.
    TBook chosen;
    chosen.destination = CreateAndSign->edtDestPath->text();
    chosen.appName = CreateAndSign->edtMagazineName->text().trimmed();
    fDestinationFollows = chosen.DestinationFollowsName();
}

void TfrmPublish::ShowBuildMessage(const QString &text)
{
    // While stopping, progress text from the job is dropped so it cannot replace what is already
    // shown.
    if (!fStopping)
        CreateAndSign->lblBuildMessage->setText(text);
}

void TfrmPublish::ShowCancelling()
{
    const QString text = LangText(lang::lsBuildCancelling);
    // The text goes to the build label while the build job runs, otherwise to the wizard's busy
    // label.
    if (fBuildJob->isRunning())
        CreateAndSign->lblBuildMessage->setText(text);
    else
        lblBusy->setText(text);
}

// Opens the save dialog at the current path's folder and file name. The filter and default suffix
// follow the checked format button. An empty result leaves the path as it was; a chosen one also
// recomputes the follow flag.
void TfrmPublish::SelectDestination()
{
    const QFileInfo destination(CreateAndSign->edtDestPath->text());
    TFileDialogSpec spec;
    spec.folder = destination.absolutePath();
    spec.fileName = destination.fileName();
    const bool bundle = CreateAndSign->rbBundle->isChecked();
    spec.filter = bundle ? QStringLiteral("Android App Bundle (*.aab)") : QStringLiteral("Android app file (*.apk)");
    spec.defaultSuffix = bundle ? QStringLiteral("aab") : QStringLiteral("apk");
    // The build asks its own question before it replaces a file.
    spec.confirmOverwrite = false;
    const QString chosen = Prompts().saveFile(spec);
    if (chosen.isEmpty())
        return;
    CreateAndSign->edtDestPath->setText(QDir::toNativeSeparators(chosen));
    DestinationChosen();
}

void TfrmPublish::OpenFolder()
{
    // Opens the folder that holds the built file, not the file itself.
    Prompts().openUrl(QUrl::fromLocalFile(QFileInfo(fApkPath).absolutePath()));
}

// Copies the whole fingerprint, which the field holds read-only.
void TfrmPublish::CopyFingerprint() { QGuiApplication::clipboard()->setText(SignResult->edtFingerprint->text()); }
