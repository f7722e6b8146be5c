/*
 * Decides whether a folder is an Android SDK by finding the aligner under tools/ or in any
 * build-tools version folder. Checks an icon by reading it with the build's picture reader and
 * turning a thrown EAppError into a message. Builds the icon file filter from the common formats
 * that this machine's Qt image plugins can read.
 */
#include "uSettingsChecks.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uPictureReader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

namespace {

#ifdef Q_OS_WIN
const QString AlignerName = QStringLiteral("zipalign.exe");
#else
const QString AlignerName = QStringLiteral("zipalign");
#endif

bool IsFile(const QString &path) { return QFileInfo(path).isFile(); }

} // namespace

bool IsAndroidSdkFolder(const QString &path)
{
    // An empty, relative or non-folder path is refused before anything is searched.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return false;
    const QString root = AddTrailingBackslash(path);
    if (IsFile(root + QStringLiteral("tools/") + AlignerName))
        return true;
    const QDir buildTools(root + QStringLiteral("build-tools"));
    const QStringList versions = buildTools.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Every version folder is tried, and the first one holding the aligner suffices.
    for (const QString &version : versions)
        if (IsFile(buildTools.filePath(version + QLatin1Char('/') + AlignerName)))
            return true;
    return false;
}

TIconCheck CheckIconPicture(const QString &path, const QSize &bounds)
{
    TIconCheck check;
    try {
        const QImage image = TPictureReader(path).read(bounds);
        // The preview fills its view, so a small icon is enlarged as well.
        check.preview = image.size() == image.size().scaled(bounds, Qt::KeepAspectRatio)
                            ? image
                            : image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const EAppError &error) {
        // Only EAppError is caught. The preview stays null, so accepted() is false.
        check.error = error.message();
    }
    return check;
}

QString IconFileFilter()
{
    // Only the formats this machine decodes are offered; the check refuses the rest anyway.
    static const char *const common[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp", "tif", "tiff"};
    const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    QStringList formats;
    for (const char *format : common)
        if (supported.contains(QByteArray(format)))
            formats << QLatin1String(format);
    return QStringLiteral("Pictures (%1);;All files (*)").arg(PatternsInEveryCase(formats));
}
