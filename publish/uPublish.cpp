#include "uPublish.h"

#include "AppErrors.h"
#include "uApkArchive.h"
#include "uBuildLeftovers.h"
#include "uPublishChecks.h"
#include "AppUtils.h"
#include "uJarSigner.h"
#include "uLangIds.h"
#include "uProcess.h"
#include "uToolSession.h"
#include "uWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QtEndian>
#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <future>
#include <limits>

TPublish::TPublish(TBuildInput input, TPublishMessage procMessage)
    : fInput(std::move(input)), FOnPublishMessage(std::move(procMessage))
{
}

TPublish::~TPublish() = default;

namespace {

// Patching a manifest takes a second; a tool silent for minutes hangs.
constexpr std::chrono::seconds ManifestToolTimeout{300};

// The tool confirms what it wrote; silence (a killed runtime, no memory) is no success.
bool ManifestToolSucceeded(const QString &output)
{
    return !JavaToolFailed(output) && output.contains(QStringLiteral("AndroidManifest.xml and resources.arsc written."));
}

// Of `folders`, the first one whose disk is full when `error` says a write found no space (or a disk is
// so full that no other cause is likely); empty otherwise.
QString FullFolder(const QStringList &folders, const EAppError &error)
{
    const QString text = error.message() + QLatin1Char('\n') + error.details();
    const bool saysFull = text.contains(qt_error_string(ENOSPC)) || text.contains(qt_error_string(EDQUOT));
    QString fullest;
    qint64 least = std::numeric_limits<qint64>::max();
    for (const QString &folder : folders) {
        const QStorageInfo disk(folder);
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < least) {
            least = disk.bytesAvailable();
            fullest = QDir::cleanPath(folder);
        }
    }
    constexpr qint64 NearlyNothing = 256 * 1024;
    return saysFull || least < NearlyNothing ? fullest : QString();
}

// The same file by identity when both exist (links included), else by path.
bool SameFile(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return false;
    std::error_code error;
    if (std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(), QFileInfo(b).filesystemFilePath(), error))
        return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

QString DestinationClash(const TBuildInput &input)
{
    const QString destination = input.book.destination;
    const QString icon = input.book.icon.isEmpty() ? GetExeFolder() + QStringLiteral("default_icon.png")
                                                   : input.book.icon;
    const auto picture = std::find_if(input.pictures.cbegin(), input.pictures.cend(),
                                      [&](const QString &path) { return SameFile(destination, path); });
    const QString role = SameFile(destination, input.key.storePath) ? QStringLiteral("the key store")
                         : picture != input.pictures.cend()                 ? QStringLiteral("a picture")
                         : SameFile(destination, icon)                      ? QStringLiteral("the icon")
                         : SameFile(destination, input.projectFile)         ? QStringLiteral("the project file")
                                                                            : QString();
    return role.isEmpty() ? QString() : LangFormat(lang::lsDestinationIsInput, {destination, role});
}

QString TPublish::BuildWorkFolder() { return PrivateWorkFolder(); }

void TPublish::InitAppSource(int) {}

void TPublish::copyResources(const QString &appTempPath)
{
    QDir().mkpath(appTempPath + QStringLiteral("assets"));
}

void TPublish::PublishMessage(const QString &text) const
{
    if (FOnPublishMessage)
        FOnPublishMessage(text);
}

void TPublish::CheckStop() const
{
    if (fStop.stop_requested())
        throw ECancelled(LangText(lang::lsBuildCancelled));
}

QString TPublish::PublishApplication()
{
    if (const QString clash = DestinationClash(fInput); !clash.isEmpty())
        throw EAppError(clash);
    const int appType = fInput.book.appType;
    InitAppSource(appType);
    if (!FappResource)
        throw EAppError(QStringLiteral("Unknown app type %1: Tessaly builds app type 0, the plain book.").arg(appType));
    CheckValues();
    const QString workFolder = BuildWorkFolder();
    const QString stagingName = FappResource->ApplicationFolder();
    const QString staging = AddTrailingBackslash(workFolder + stagingName);
    const TStagingClaim claim(staging);
    RemoveDeadBuildLeftovers(workFolder, fInput.book.destination, stagingName);
    QDir().mkpath(staging);
    try {
        Build(staging);
    } catch (const EAppError &error) {
        RaiseFailure(staging, error);
    } catch (...) {
        QFile::remove(fIntermediate);
        throw;
    }
    DeleteFolder(staging);
    return fInput.book.destination;
}

// Every failure removes the archive beside the destination; a cancel and a full disk also the
// staging folder, which other failures keep for a look until the next build.
void TPublish::RaiseFailure(const QString &staging, const EAppError &error) const
{
    // The archive lies beside the destination, in the user's folder: it never stays there.
    QFile::remove(fIntermediate);
    // A tool ended by the same Ctrl+C that cancelled the build fails in its own words;
    // the user asked for a cancel, and a cancel leaves nothing behind.
    if (fStop.stop_requested()) {
        DeleteFolder(staging);
        throw ECancelled(LangText(lang::lsBuildCancelled));
    }
    // Keeping the staging folder of a build that filled the disk would keep the disk full.
    const QString full = FullFolder({QFileInfo(fInput.book.destination).absolutePath(), staging}, error);
    if (full.isEmpty())
        throw; // the error being handled, as it came
    DeleteFolder(staging);
    throw EAppError(LangFormat(lang::lsBuildDiskFull, {full}),
                    error.details().isEmpty() ? error.message() : error.message() + QLatin1Char('\n') + error.details());
}

// The pictures go straight into the archive, which is written beside the destination so that
// the finished package only has to be renamed into place. The build's one Java process starts at
// once and works while the pictures are converted: it patches the manifest, which needs none of
// them, and reads the key; it signs once the archive is complete.
void TPublish::Build(const QString &staging)
{
    CheckStop();
    if (!FappResource->ValidateClasses(1))
        throw EAppError(LangText(lang::lsBuildTemplateInvalid));
    if (!FappResource->CopyResources(staging, 1))
        throw EAppError(LangText(lang::lsBuildCopyResourcesFailed));
    CheckStop();
    QDir().mkpath(QFileInfo(fInput.book.destination).absolutePath());
    const QFileInfo stagingFolder(QDir::cleanPath(staging));
    fIntermediate = IntermediateArchivePath(fInput.book.destination, stagingFolder.absolutePath(), stagingFolder.fileName());
    if (!fTools)
        fTools = std::make_shared<TToolSession>(SessionEnvironment(fInput.key));
    std::stop_source abandon; // ends the tools when the build ends early
    const std::stop_callback forward(fStop, [&] { abandon.request_stop(); });
    std::future<void> signer = std::async(std::launch::async, [&, stop = abandon.get_token()] {
        PrepareSigner(stop);
    });
    std::future<void> manifest = std::async(std::launch::async, [&, stop = abandon.get_token()] {
        UpdateManifest(FappResource->getRootPath(), staging, stop);
    });
    const int failing = std::uncaught_exceptions();
    const auto settle = qScopeGuard([&] {
        // A build that ends early ends its tools at once, whatever they are doing.
        if (std::uncaught_exceptions() > failing || fStop.stop_requested())
            fTools->end();
        abandon.request_stop();
        for (std::future<void> *tool : {&manifest, &signer})
            if (tool->valid())
                tool->wait();
    });
    PublishMessage(LangText(lang::lsProgressAddingContent));
    {
        TApkArchive archive(fIntermediate);
        fArchive = &archive;
        const auto detach = qScopeGuard([&] { fArchive = nullptr; });
        copyResources(staging);
        manifest.get();
        signer.get();
        PublishMessage(LangText(lang::lsProgressManifestDone));
        CheckStop();
        PublishMessage(LangText(lang::lsProgressContentDone));
        PublishMessage(LangText(lang::lsProgressPacking));
        AddFolderTree(archive, staging, false);
        archive.finish();
    }
    PublishMessage(LangFormat(lang::lsProgressSigning, {fInput.key.storePath}));
    PublishMessage(LangText(lang::lsProgressSigningWait));
    SignPackage(fIntermediate, abandon.get_token());
}

// Values no build may write into a book, whichever caller made them.
void TPublish::CheckValues() const
{
    const int code = fInput.book.versionCode;
    if (code < 1 || code > MaxVersionCode)
        throw EAppError(LangFormat(lang::lsVersionCodeOutOfRange, {QString::number(code), MaxVersionCode}));
    if (fInput.pictures.isEmpty())
        throw EAppError(LangText(lang::lsBookHasNoPictures));
    if (const QString tooMany = TooManyPictures(fInput.pictures.size(), fInput.book.thumbnails); !tooMany.isEmpty())
        throw EAppError(tooMany);
    if (IsSpecialFile(fInput.book.destination))
        throw EAppError(LangFormat(lang::lsDestinationNotAFile, {fInput.book.destination}));
}

// The version code goes into a private copy of the template's manifest, one per build, so that
// two builds running at once never patch each other's copy.
QString TPublish::PrepareManifest(const QString &templateFolder, const QString &stagingFolder) const
{
    QFile source(templateFolder + QStringLiteral("AndroidManifest.xml"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray manifest = source.readAll();
    const int position = FappResource->VersionCodePosition;
    if (source.error() != QFileDevice::NoError || position < 0 || position + 4 > manifest.size())
        return {};
    qToLittleEndian<qint32>(fInput.book.versionCode, manifest.data() + position);
    const QString folder = BuildWorkFolder() + QStringLiteral("manifest-") + QDir(stagingFolder).dirName() + QLatin1Char('/');
    QDir().mkpath(folder);
    QSaveFile target(folder + QStringLiteral("AndroidManifest.xml"));
    if (!target.open(QIODevice::WriteOnly) || target.write(manifest) != manifest.size() || !target.commit())
        return {};
    return folder;
}

void TPublish::UpdateManifest(const QString &templateFolder, const QString &stagingFolder, std::stop_token stop) const
{
    const QString workFolder = PrepareManifest(templateFolder, stagingFolder);
    if (workFolder.isEmpty())
        throw EAppError(LangText(lang::lsBuildManifestFailed));
    const TAppResource &resource = *FappResource;
    const TBook &book = fInput.book;
    const QStringList arguments = {
        QDir::fromNativeSeparators(workFolder), QDir::fromNativeSeparators(stagingFolder),
        book.FullPackageName(),                 QString::number(resource.PackageIndex),
        book.appName,                           QString::number(resource.AppIndex),
        book.appName,                           QString::number(resource.ShowIndex),
        book.versionName,                       QString::number(resource.VersionNameIndex),
        book.ManifestPublishId(),               QString::number(resource.ServiceIndex)};
    QString output;
    try {
        output = fTools->run(QStringLiteral("manifest"), arguments, {std::move(stop), ManifestToolTimeout},
                             QStringLiteral("Manifest.jar")).output;
    } catch (...) {
        DeleteFolder(workFolder);
        throw;
    }
    DeleteFolder(workFolder);
    if (!ManifestToolSucceeded(output))
        throw EAppError(LangText(lang::lsManifestToolFailed), output);
}

void TPublish::PrepareSigner(std::stop_token stop) const
{
    TJarSigner signer;
    signer.setStopToken(std::move(stop));
    signer.setSession(fTools);
    signer.prepare(fInput.key);
}

void TPublish::SignPackage(const QString &archive, std::stop_token stop) const
{
    TJarSigner signer;
    signer.setStopToken(std::move(stop));
    signer.setSession(fTools);
    signer.signApkFile(fInput.key, archive, fInput.book.destination);
}
