#include "uFlipImagePublish.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uApkArchive.h"
#include "uAppIcon.h"
#include "uBookPicture.h"
#include "uConvertImage.h"
#include "uFlipImageResources.h"
#include "uImageInfoPool.h"
#include "uLangIds.h"
#include "uPictureReader.h"
#include "uPngWriter.h"
#include "uResample.h"
#include "uXmlHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <stop_token>

namespace {

QString ThumbnailName(int i) { return QStringLiteral("thumbnail%1.png").arg(i); }

// Pictures converted side by side share this much memory for their pixels.
constexpr qint64 ConversionBudget = qint64(1) << 30;

// Admits each conversion by the memory it will hold, so that large photos converted side by
// side stay within a budget. A conversion larger than the whole budget runs alone.
class TMemoryBudget {
public:
    explicit TMemoryBudget(qint64 bytes) : fBytes(bytes) {}
    // A stop request ends the wait early; the caller then converts nothing.
    void acquire(qint64 bytes, std::stop_token stop)
    {
        std::unique_lock lock(fLock);
        fReleased.wait(lock, stop, [&] { return fInUse == 0 || fInUse + bytes <= fBytes; });
        fInUse += bytes;
    }
    void release(qint64 bytes)
    {
        {
            std::lock_guard lock(fLock);
            fInUse -= bytes;
        }
        fReleased.notify_all();
    }

private:
    const qint64 fBytes;
    qint64 fInUse = 0;
    std::mutex fLock;
    std::condition_variable_any fReleased;
};

class TBudgetShare {
public:
    TBudgetShare(TMemoryBudget &budget, qint64 bytes, std::stop_token stop) : fBudget(budget), fBytes(bytes)
    {
        fBudget.acquire(fBytes, std::move(stop));
    }
    ~TBudgetShare() { fBudget.release(fBytes); }
    TBudgetShare(const TBudgetShare &) = delete;
    TBudgetShare &operator=(const TBudgetShare &) = delete;

private:
    TMemoryBudget &fBudget;
    const qint64 fBytes;
};

// The memory a picture's conversion holds at its peak, from its header: the decoded picture,
// plus either the second copy the reader makes while turning it upright or the 4-byte copy the
// thumbnail's resampler makes of a picture in another format, and the encoded picture until the
// archive takes it (a large one goes through a file); when it is made smaller, the resampler's
// two planes of floats. A picture whose header does not tell its size is converted alone.
qint64 ConversionBytes(const QString &source, bool thumbnails, int maxSide)
{
    const TPictureReader header(source);
    const qint64 decoded = header.pixelBytes();
    if (decoded < 0)
        return ConversionBudget;
    const qint64 pixels = qint64(header.size().width()) * header.size().height();
    const bool resamplerCopies = header.format() != QImage::Format_RGB32 &&
                                 header.format() != QImage::Format_ARGB32_Premultiplied;
    const qint64 encoded = std::min(pixels * 3, qint64(48) << 20);
    const QSize fitted = FittedSize(header.size(), maxSide);
    const qint64 planes =
        fitted == header.size() ? 0 : qint64(fitted.width()) * (header.size().height() + fitted.height()) * 16;
    const qint64 copy = std::max(header.turned() ? decoded : 0, thumbnails && resamplerCopies ? pixels * 4 : 0);
    return decoded + copy + encoded + planes;
}

} // namespace

void TFlipImagePublish::InitAppSource(int appType)
{
    FappResource.reset();
    if (appType == 0)
        FappResource = std::make_unique<TFlipImageResource>();
    else if (appType == 1) // a book that claims ads it cannot show is never built
        throw EAppError(LangText(lang::lsAdsUnavailable));
}

void TFlipImagePublish::copyResources(const QString &appTempPath)
{
    TPublish::copyResources(appTempPath);
    CopyIcon(appTempPath);
    const QString assets = appTempPath + QStringLiteral("assets/");
    const bool thumbnails = input().book.thumbnails;
    const QStringList names =
        ConvertPictures(QDir(appTempPath).absolutePath() + QStringLiteral(".pictures/"), thumbnails);

    TImageInfoPool output;
    for (int i = 0; i < names.size(); ++i) {
        TImageInfo *record = output.put(std::make_unique<TImageInfo>());
        record->setFileInApk(names.at(i));
        if (thumbnails)
            record->setThumbnailPath(ThumbnailName(i));
    }
    WriteImagesXml(output, assets + QStringLiteral("images.xml"));
    WriteAppConfig(assets + QStringLiteral("appconfig.xml"), input().book.appName, input().book.publishId, thumbnails);
}

// Every picture is one task, which adds the picture and its thumbnail to the archive as soon as
// they are ready; the first failure in picture order is the one raised, and pictures after it are
// not started. A stop request leaves the pictures not yet started and ends those under way
// within a band of rows, so that a cancel lands quickly even on large photos. The tasks share a
// memory budget, which only decides when each starts: the entries are the same in any order.
// Pictures too large to hold in memory pass through `workFolder`, which is removed at the end.
QStringList TFlipImagePublish::ConvertPictures(const QString &workFolder, bool thumbnails) const
{
    QDir().mkpath(workFolder);
    const auto removeWorkFolder = qScopeGuard([&] { DeleteFolder(workFolder); });
    const QStringList &pictures = input().pictures;
    const int total = int(pictures.size());
    const TBookPictureOptions options{input().book.keepJpeg, input().book.maxSide, thumbnails};
    std::vector<QString> names(static_cast<size_t>(total));
    std::vector<std::optional<EAppError>> failures(static_cast<size_t>(total));
    std::atomic<int> firstFailure{INT_MAX};
    int done = 0;
    QMutex progressLock;
    TMemoryBudget budget(ConversionBudget);
    std::vector<int> indices(static_cast<size_t>(total));
    std::iota(indices.begin(), indices.end(), 0);

    // The pictures' own threads: Qt paints large areas on its shared ones, which a build holding
    // them for its whole picture stage would leave every window waiting for.
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    QtConcurrent::blockingMap(&pool, indices, [&](int i) {
        if (i > firstFailure.load() || stopToken().stop_requested())
            return;
        const QString &source = pictures.at(i);
        try {
            const TBudgetShare share(budget, ConversionBytes(source, thumbnails, options.maxSide), stopToken());
            // Waiting for the budget may have outlasted a failure or a stop request.
            if (i > firstFailure.load() || stopToken().stop_requested())
                return;
            const TBookPicture picture = MakeBookPicture(source, i, workFolder, options, stopToken());
            const QString entry = QStringLiteral("assets/") + picture.name;
            if (picture.file.isEmpty()) {
                archive().add(entry, picture.bytes, true);
            } else {
                archive().addFile(entry, picture.file, true);
                QFile::remove(picture.file);
            }
            if (thumbnails)
                archive().add(QStringLiteral("assets/") + ThumbnailName(i), picture.thumbnail, true);
            names[size_t(i)] = picture.name;
        } catch (const EAppError &error) {
            failures[size_t(i)] = error;
            for (int seen = firstFailure.load(); i < seen && !firstFailure.compare_exchange_weak(seen, i);)
                ;
            return;
        }
        // Counted and reported under one lock, so that the reports come in counting order.
        QMutexLocker lock(&progressLock);
        const int finished = ++done;
        if (fPictureProgress)
            fPictureProgress(finished, total);
    });
    CheckStop();
    if (firstFailure.load() != INT_MAX)
        throw *failures[size_t(firstFailure.load())];
    return QStringList(names.begin(), names.end());
}

// The template holds every icon file at these paths, so writing them over its own is enough.
void TFlipImagePublish::CopyIcon(const QString &stagingFolder) const
{
    const QString &icon = input().book.icon;
    const QString source = icon.isEmpty() ? GetExeFolder() + QStringLiteral("default_icon.png") : icon;
    // The icon is held to the same rules as the pictures: one that does not decode is refused. A
    // HEIF or AVIF picture, which the book could show, cannot be made into the icon's layers.
    const QImage picture = ReadPicture(source);
    if (picture.isNull())
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {QDir::toNativeSeparators(source), QImageReader(source).errorString()}));
    for (const TAppIconFile &file : MakeAppIcons(picture)) {
        const QString destination = stagingFolder + file.path;
        QDir().mkpath(QFileInfo(destination).absolutePath());
        QString writeError;
        if (!WritePng(file.image, destination, TPngMode::maximum, &writeError))
            throw EAppError(LangFormat(lang::lsBuildWriteFailed,
                                       {QDir::toNativeSeparators(QFileInfo(destination).absolutePath()), writeError}));
    }
}

bool TFlipImagePublish::MakeThumbnail(const QString &source, const QString &destination)
{
    return QFileInfo::exists(source) && MakeThumbnail(ReadPicture(source), destination);
}

bool TFlipImagePublish::MakeThumbnail(const QImage &picture, const QString &destination)
{
    const QImage thumbnail = ResampleHermite(picture, ThumbnailWidth, ThumbnailHeight);
    if (thumbnail.isNull())
        return false;
    QString writeError;
    if (WritePng(thumbnail, destination, TPngMode::maximum, &writeError))
        return true;
    if (!writeError.isEmpty())
        throw EAppError(LangFormat(lang::lsBuildWriteFailed,
                                   {QDir::toNativeSeparators(QFileInfo(destination).absolutePath()), writeError}));
    return false;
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

void TFlipImagePublish::WriteAppConfig(const QString &filePath, const QString &applicationName,
                                       const QString &publishId, bool showThumbnail)
{
    TXmlHelper xml(filePath, xhm_write_file);
    xml.CreateRoot(QStringLiteral("application"));
    xml.AddNodeWithValueToRoot(QStringLiteral("applicationName"), applicationName);
    xml.AddNodeWithValueToRoot(QStringLiteral("publishId"), publishId);
    xml.AddNodeWithValueToRoot(QStringLiteral("showThumbnail"),
                               showThumbnail ? QStringLiteral("True") : QStringLiteral("False"));
    xml.Close();
}
