// The publish wizard's application page and result page: the build's entries and defaults, the
// build through the build job, and what the user does with its result.

#include "uFrmPublish.h"

#include "AppUtils.h"
#include "uBuildJob.h"
#include "uLangIds.h"
#include "uPrompts.h"
#include "uUserConfig.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

namespace {

const QString DefaultPackagePrefix = QStringLiteral("com.zenvo.image");

QString DestinationFolder(const QString &apkPath)
{
    const QFileInfo stored(apkPath);
    if (!apkPath.isEmpty() && stored.absoluteDir().exists())
        return AddTrailingBackslash(QDir::toNativeSeparators(stored.absolutePath()));
    const QString folder = AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Applications"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void TfrmPublish::SetAppDefaults()
{
    const TUser &user = UserConfig();
    TCreateAndSignPage *p = CreateAndSign;
    const QString prefix = user.PackagePrefix();
    p->edtPackagePrefix->setText(prefix.isEmpty() ? DefaultPackagePrefix : prefix);
    p->edtDestPath->setText(DestinationFolder(user.apkPath()) + StripFileNameChars(user.ApplicationName()) +
                            QStringLiteral(".apk"));
    p->edtMagazineName->setText(user.ApplicationName());
    p->edtPackageName->setText(user.packageName());
    p->udVersionCode->setValue(user.VersionCode());
    p->edtVersionName->setText(user.VersionName());
    if (user.applicationType() == 0)
        p->chkEmbedAd->setChecked(false);
    if (user.applicationType() == 1) {
        p->chkEmbedAd->setChecked(true);
        p->rbAdmob->setChecked(true);
    }
    p->edtAdmobPublish->setText(user.admobPublishId());
    p->chkEmbedAd->setVisible(adAds);
    p->grpAdCompany->setVisible(adAds);
    p->lblBuildMessage->hide();
    p->pbBuild->hide();
}

void TfrmPublish::AppNameChanged()
{
    RefreshState();
    if (fReady && btnNext->isEnabled())
        CreateAndSign->edtDestPath->setText(
            DestinationForName(CreateAndSign->edtDestPath->text(), CreateAndSign->edtMagazineName->text()));
}

void TfrmPublish::NextFromCreateAndSign()
{
    const TCreateAndSignPage *p = CreateAndSign;
    const QString destination = p->edtDestPath->text();
    if (QFileInfo::exists(destination) &&
        Prompts().ask(LangFormat(lang::lsDestinationExists, {destination}), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return;

    const bool withAds = BuildsWithAds(state());
    TUser &user = UserConfig();
    user.setPackagePrefix(p->edtPackagePrefix->text());
    user.setApkPath(destination);
    user.setAdmobPublishId(p->edtAdmobPublish->text());
    user.setApplicationType(withAds ? 1 : 0);
    user.setPackageName(p->edtPackageName->text());
    user.setApplicationName(p->edtMagazineName->text());
    user.setVersionCode(p->udVersionCode->value());
    user.setVersionName(p->edtVersionName->text());

    TBuildInput input;
    TPublishInfo &info = input.publishInfo;
    info.storeFile = fStoreName;
    info.storePassword = fStorePass;
    info.keyName = fKeyName;
    info.keyPassword = fKeyPass;
    info.appName = user.ApplicationName();
    info.destPath = user.apkPath();
    info.packagePrefix = user.PackagePrefix();
    info.packageName = user.packageName();
    info.versionCode = user.VersionCode();
    info.versionName = user.VersionName();
    input.appType = withAds ? 1 : 0;
    input.publishId = withAds ? user.admobPublishId() : QString();
    input.pictures = fPictures;
    input.applicationIcon = user.applicationIcon();
    input.showThumbnail = user.showThumbnail();
    input.keepJpeg = user.keepJpeg();
    input.maxSide = user.maxPictureSide();
    input.applicationName = user.ApplicationName();
    input.admobPublishId = user.admobPublishId();
    input.projectFile = projectFile;
    if (!fBuildJob->start(input))
        return;

    CreateAndSign->lblBuildMessage->setText(LangText(lang::lsBuildStarting));
    CreateAndSign->lblBuildMessage->show();
    CreateAndSign->pbBuild->setRange(0, qMax(1, int(fPictures.size())));
    CreateAndSign->pbBuild->setValue(0);
    CreateAndSign->pbBuild->show();
    Begin(0);
}

void TfrmPublish::BuildFinished(const TBuildResult &result)
{
    End();
    CreateAndSign->pbBuild->hide();
    if (result.ok) {
        fApkPath = result.apkPath;
        CreateAndSign->lblBuildMessage->hide();
        const QFileInfo apk(fApkPath);
        SignResult->lblSuccess->setText(LangFormat(lang::lsPublishSuccess, {apk.fileName()}));
        SignResult->lblOpenFolder->setTitle(
            LangFormat(lang::lsPublishOpenFolder, {AddTrailingBackslash(QDir::toNativeSeparators(apk.absolutePath()))}));
        SignResult->edtFingerprint->setText(result.certificateSha256);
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

void TfrmPublish::SelectDestination()
{
    const QFileInfo destination(CreateAndSign->edtDestPath->text());
    TFileDialogSpec spec;
    spec.folder = destination.absolutePath();
    spec.fileName = destination.fileName();
    spec.filter = QStringLiteral("Android app file (*.apk)");
    spec.defaultSuffix = QStringLiteral("apk");
    const QString chosen = Prompts().saveFile(spec);
    if (!chosen.isEmpty())
        CreateAndSign->edtDestPath->setText(QDir::toNativeSeparators(chosen));
}

void TfrmPublish::OpenFolder()
{
    Prompts().openUrl(QUrl::fromLocalFile(QFileInfo(fApkPath).absolutePath()));
}

void TfrmPublish::CopyFingerprint() { QGuiApplication::clipboard()->setText(SignResult->edtFingerprint->text()); }
