/*
 * Builds the assets of a flip-image app from the user's pictures. Each picture is converted to a
 * numbered PNG, optionally with a 40 by 50 thumbnail, and listed in images.xml next to an
 * appconfig.xml of the user's settings. The publish run first calls InitAppSource to choose the
 * template, then copyResources. That lets the base class lay out the staging folder before the
 * pictures are converted in parallel and the two XML files are written. Picture numbers come from
 * positions in the user's list, so the names in the XML match the converted files.
 */
#include "uFlipImagePublish.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uFlipImageResources.h"
#include "uImageInfoPool.h"
#include "uLangIds.h"
#include "uPngWriter.h"
#include "uResample.h"
#include "uUserConfig.h"
#include "uXmlHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <numeric>
#include <climits>
#include <optional>

namespace {

constexpr int ThumbnailWidth = 40;
constexpr int ThumbnailHeight = 50;

QString PictureName(int i) { return QStringLiteral("images%1.png").arg(i); }
QString ThumbnailName(int i) { return QStringLiteral("thumbnail%1.png").arg(i); }

} // namespace

void TFlipImagePublish::InitAppSource(int appType)
{
    // Reset first so that any app type other than 0 or 1 leaves no resource, which the publish run
    // then raises as an error.
    FappResource.reset();
    if (appType == 0)
        FappResource = std::make_unique<TFlipImageResource>();
    else if (appType == 1)
        FappResource = std::make_unique<TFlipImageAdMobResource>();
}

void TFlipImagePublish::copyResources(const QString &appTempPath, const QString &publishId)
{
    // The base call creates the assets folder that the conversions below write into.
    TPublish::copyResources(appTempPath, publishId);
    CopyIcon(appTempPath);
    const QString assets = appTempPath + QStringLiteral("assets/");
    const bool thumbnails = UserConfig().showThumbnail();
    ConvertPictures(assets, thumbnails);

    TImageInfoPool output;
    // Record i names the same index that ConvertPictures used for its file, so the XML list
    // follows the user's order.
    for (int i = 0; i < FuserData->list().size(); ++i) {
        TImageInfo *record = output.put(std::make_unique<TImageInfo>());
        record->setFileInApk(PictureName(i));
        if (thumbnails)
            record->setThumbnailPath(ThumbnailName(i));
    }
    WriteImagesXml(output, assets + QStringLiteral("images.xml"));
    WriteAppConfig(assets + QStringLiteral("appconfig.xml"));
}

// Every picture is one task; the first failure in picture order is the one raised, and pictures
// after it are not started.
void TFlipImagePublish::ConvertPictures(const QString &assets, bool thumbnails) const
{
    const TImageInfoList records = FuserData->list();
    const int total = int(records.size());
    std::vector<std::optional<EAppError>> failures(size_t(records.size()));
    std::atomic<int> firstFailure{INT_MAX};
    std::atomic<int> done{0};
    QMutex progressLock;
    std::vector<int> indices(static_cast<size_t>(total));
    std::iota(indices.begin(), indices.end(), 0);

    // Tasks may run in any order. A picture whose index is above the lowest failure so far is
    // skipped, while those below it still run, so the error raised is always the lowest-numbered
    // one. For example, if pictures 7 and 3 both fail, the error from 3 is raised.
    QtConcurrent::blockingMap(indices, [&](int i) {
        if (i > firstFailure.load())
            return;
        const QString source = records.at(i)->resourceFile();
        try {
            // Read once for both the picture and its thumbnail: decoding is a good part of the work.
            const QImage picture = ReadPicture(source);
            ConvertImage(source, assets + PictureName(i), &picture);
            if (thumbnails && !MakeThumbnail(picture, assets + ThumbnailName(i)))
                throw EAppError(LangFormat(lang::lsBuildThumbnailFailed, {source}));
        } catch (const EAppError &error) {
            failures[size_t(i)] = error;
            // Lowers firstFailure to i unless another task has already stored a smaller index;
            // compare_exchange_weak reloads seen after each miss.
            for (int seen = firstFailure.load(); i < seen && !firstFailure.compare_exchange_weak(seen, i);)
                ;
            return;
        }
        const int finished = ++done;
        if (fPictureProgress) {
            // The callback is called from worker threads, and the lock keeps its calls from
            // overlapping.
            QMutexLocker lock(&progressLock);
            fPictureProgress(finished, total);
        }
    });
    if (firstFailure.load() != INT_MAX)
        throw *failures[size_t(firstFailure.load())];
}

void TFlipImagePublish::CopyIcon(const QString &stagingFolder)
{
    const QString icon = UserConfig().applicationIcon();
    const QString source = icon.isEmpty() ? GetExeFolder() + QStringLiteral("default_icon.png") : icon;
    const QString destination = stagingFolder + QStringLiteral("res/drawable/icon.png");
    QDir().mkpath(QFileInfo(destination).absolutePath());
    ConvertImage(source, destination);
}

bool TFlipImagePublish::MakeThumbnail(const QString &source, const QString &destination)
{
    // Gives false without reading anything when the source file does not exist.
    return QFileInfo::exists(source) && MakeThumbnail(ReadPicture(source), destination);
}

bool TFlipImagePublish::MakeThumbnail(const QImage &picture, const QString &destination)
{
    // A null result gives false, and no file is written.
    const QImage thumbnail = ResampleHermite(picture, ThumbnailWidth, ThumbnailHeight);
    if (thumbnail.isNull())
        return false;
    return WritePng(thumbnail, destination, TPngMode::maximum);
}

void TFlipImagePublish::WriteImagesXml(const TImageInfoPool &pool, const QString &filePath)
{
    TXmlHelper xml(filePath, xhm_write_file);
    xml.CreateRoot(QStringLiteral("images"));
    for (const TImageInfo *record : pool.list()) {
        QDomElement image = xml.AddEmptyNodeToRoot(QStringLiteral("image"));
        xml.AddValue(image, record->fileInApk());
        xml.AddAttribute(image, QStringLiteral("thumbnail"), record->thumbnailPath());
    }
    xml.Close();
}

void TFlipImagePublish::WriteAppConfig(const QString &filePath)
{
    const TUser &user = UserConfig();
    TXmlHelper xml(filePath, xhm_write_file);
    xml.CreateRoot(QStringLiteral("application"));
    xml.AddNodeWithValueToRoot(QStringLiteral("applicationName"), user.ApplicationName());
    xml.AddNodeWithValueToRoot(QStringLiteral("publishId"), user.admobPublishId());
    xml.AddNodeWithValueToRoot(QStringLiteral("showThumbnail"),
                               user.showThumbnail() ? QStringLiteral("True") : QStringLiteral("False"));
    xml.Close();
}
