/*
 * Drives the build of an Android package from a template. It chooses the app resource, validates
 * the template and copies it into a staging folder, patches the manifest with a Java tool, lets
 * the subclass add its content, then zips and signs the result. Progress texts go through the
 * optional message callback, and failures are raised as EAppError. The picture helpers here
 * convert files to PNG or JPEG, falling back to a byte copy of the source when conversion fails.
 */
#include "uPublish.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uJarSigner.h"
#include "uLangIds.h"
#include "uPngWriter.h"
#include "uProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cerrno>

QString TPublishInfo::FullPackageName() const
{
    // Spaces are removed from the prefix only: prefix "org demo" with name "flip" gives
    // "orgdemo.flip".
    return QString(packagePrefix).remove(QLatin1Char(' ')) + QLatin1Char('.') + packageName;
}

TPublish::TPublish(const TImageInfoPool *userData, TPublishMessage procMessage)
    : FuserData(userData), FOnPublishMessage(std::move(procMessage))
{
}

TPublish::~TPublish() = default;

QString TPublish::BuildWorkFolder() { return GetTempFolder() + QStringLiteral("zenvo/Tessaly/"); }

void TPublish::InitAppSource(int) {}

void TPublish::copyResources(const QString &appTempPath, const QString &)
{
    QDir().mkpath(appTempPath + QStringLiteral("assets"));
}

void TPublish::PublishMessage(const QString &text) const
{
    if (FOnPublishMessage)
        FOnPublishMessage(text);
}

QString TPublish::PublishApplication(int appType, const QString &publishId)
{
    InitAppSource(appType);
    // The base InitAppSource sets no resource, and a subclass leaves none for an app type it does
    // not know.
    if (!FappResource)
        throw EAppError(QStringLiteral("Unknown app type %1: Tessaly builds app types 0 (plain) and 1 (with ads).").arg(appType));
    const QString staging = AddTrailingBackslash(BuildWorkFolder() + FappResource->ApplicationFolder());
    QDir().mkpath(staging);
    if (!FappResource->ValidateClasses(1))
        throw EAppError(LangText(lang::lsBuildTemplateInvalid));
    if (!FappResource->CopyResources(staging, 1))
        throw EAppError(LangText(lang::lsBuildCopyResourcesFailed));
    UpdateManifest(FappResource->getRootPath(), staging, publishId);
    PublishMessage(LangText(lang::lsProgressManifestDone));
    PublishMessage(LangText(lang::lsProgressAddingContent));
    // Runs after the manifest step, so a subclass adds its content to a staging folder that
    // already holds the template.
    copyResources(staging, publishId);
    PublishMessage(LangText(lang::lsProgressContentDone));
    PublishMessage(LangText(lang::lsProgressPacking));
    const QString archive = ZipFolder(staging, fPublishInfo.destPath);
    if (archive.isEmpty())
        throw EAppError(LangText(lang::lsBuildPackFailed));
    PublishMessage(LangFormat(lang::lsProgressSigning, {fPublishInfo.storeFile}));
    PublishMessage(LangText(lang::lsProgressSigningWait));
    SignPackage(archive);
    DeleteFolder(staging);
    return fPublishInfo.destPath;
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
    // The version code is written as four little-endian bytes at the template's offset, so the
    // offset must leave room for four bytes: in a 100-byte manifest, 96 is accepted and 97 is
    // refused.
    if (source.error() != QFileDevice::NoError || position < 0 || position + 4 > manifest.size())
        return {};
    qToLittleEndian<qint32>(fPublishInfo.versionCode, manifest.data() + position);
    const QString folder = BuildWorkFolder() + QStringLiteral("manifest-") + QDir(stagingFolder).dirName() + QLatin1Char('/');
    QDir().mkpath(folder);
    QSaveFile target(folder + QStringLiteral("AndroidManifest.xml"));
    if (!target.open(QIODevice::WriteOnly) || target.write(manifest) != manifest.size() || !target.commit())
        return {};
    return folder;
}

void TPublish::UpdateManifest(const QString &templateFolder, const QString &stagingFolder, const QString &publishId) const
{
    const QString workFolder = PrepareManifest(templateFolder, stagingFolder);
    if (workFolder.isEmpty())
        throw EAppError(LangText(lang::lsBuildManifestFailed));
    const TAppResource &resource = *FappResource;
    // Each value is followed by the index that the template gives for it.
    const QStringList arguments = {
        QDir::fromNativeSeparators(workFolder), QDir::fromNativeSeparators(stagingFolder),
        fPublishInfo.FullPackageName(),         QString::number(resource.PackageIndex),
        fPublishInfo.appName,                   QString::number(resource.AppIndex),
        fPublishInfo.appName,                   QString::number(resource.ShowIndex),
        fPublishInfo.versionName,               QString::number(resource.VersionNameIndex),
        publishId,                              QString::number(resource.ServiceIndex)};
    quint32 exitCode = 0;
    QString output;
    // The private manifest copy is removed on both paths, whether the tool call throws or returns.
    try {
        RunAndCapture(JavaCommand.For(QStringLiteral("Manifest.jar"), arguments), exitCode, GetToolsFolder(), output);
    } catch (...) {
        DeleteFolder(workFolder);
        throw;
    }
    DeleteFolder(workFolder);
    // Failure is judged from the tool's captured output, which then becomes the error text.
    if (JavaToolFailed(output))
        throw EAppError(output);
}

void TPublish::SignPackage(const QString &archive) const
{
    TJarSigner signer;
    signer.signApkFile(fPublishInfo.storeFile, fPublishInfo.storePassword, fPublishInfo.keyName,
                       fPublishInfo.keyPassword, archive, fPublishInfo.destPath);
}

QImage TPublish::ReadPicture(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so pictures come out upright as they are viewed.
    reader.setAutoTransform(true);
    return reader.read();
}

bool TPublish::TryConvertImage(const QString &source, const QString &destination, const QImage *decoded)
{
    if (!QFileInfo::exists(source))
        throw EAppError(LangFormat(lang::lsBuildFileMissing, {source}));
    // Paths that are equal apart from letter case count as done, and nothing is written.
    if (source.toLower() == destination.toLower())
        return true;
    const QString suffix = QFileInfo(destination).suffix().toLower();
    const bool jpeg = suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
    // A caller that has already decoded the source passes it in to spare a second read.
    const QImage image = decoded ? *decoded : ReadPicture(source);
    if (!image.isNull()) {
        if (jpeg ? QImageWriter(destination, "jpeg").write(image) : WritePng(image, destination))
            return true;
    }
    // A picture that cannot be read or written falls back to copying the original bytes; the old
    // destination is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(destination);
    return QFile::copy(source, destination);
}

void TPublish::ConvertImage(const QString &source, const QString &destination, const QImage *decoded)
{
    // A missing source already throws inside TryConvertImage, so only a failed fallback copy
    // reaches this message.
    if (!TryConvertImage(source, destination, decoded))
        throw EAppError(LangFormat(lang::lsBuildConvertFailed, {source, destination, errno}));
}
