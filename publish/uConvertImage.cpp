#include "uConvertImage.h"

#include "AppErrors.h"
#include "uJpegFile.h"
#include "uLangIds.h"
#include "uPictureReader.h"
#include "uPngWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cerrno>

namespace {

// Android shows HEIF and AVIF pictures, which no decoder of ours reads. They are ISO media
// files: a sequence of boxes, each with a 32-bit big-endian size and a four-letter type, the
// first an "ftyp" box that names the brands the file conforms to.
bool HasAndroidOnlyBrand(const QByteArray &ftyp)
{
    static const QByteArrayList brands = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                          "mif1", "msf1", "avif", "avis"};
    for (qsizetype at = 8; at + 4 <= ftyp.size(); at += 4) {
        if (at != 12 && brands.contains(ftyp.mid(at, 4))) // at 12 stands the minor version
            return true;
    }
    return false;
}

// Such a file is taken as it is only when its top-level boxes fill it exactly and hold the
// picture's metadata: an empty, cut-off or merely labelled file is refused like any other.
bool IsAndroidOnlyPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    bool brand = false, meta = false;
    for (qint64 at = 0; at < fileSize;) {
        if (!file.seek(at))
            return false;
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            return false;
        qint64 boxSize = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (boxSize == 1 && head.size() == 16)
            boxSize = qint64(qFromBigEndian<quint64>(head.constData() + 8));
        else if (boxSize == 0)
            boxSize = fileSize - at; // the last box runs to the end of the file
        if (boxSize < 8 || boxSize > fileSize - at)
            return false;
        if (at == 0) {
            if (type != "ftyp" || boxSize > 4096)
                return false;
            file.seek(0);
            brand = HasAndroidOnlyBrand(file.read(boxSize));
        }
        meta = meta || type == "meta";
        at += boxSize;
    }
    return brand && meta;
}

QString FolderOf(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absolutePath()); }

[[noreturn]] void RaiseWriteFailed(const QString &destination, const QString &error)
{
    throw EAppError(LangFormat(lang::lsBuildWriteFailed, {FolderOf(destination), error}));
}

// The file's bytes, unchanged, written atomically.
void CopyAsIs(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {source, in.errorString()}));
    const QByteArray bytes = in.readAll();
    if (bytes.size() != in.size())
        throw EAppError(LangFormat(lang::lsBuildNotAPicture, {source, in.errorString()}));
    QSaveFile out(destination);
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A short write is retried: the retry fails and sets the system's reason.
    for (qsizetype at = 0; written && at < bytes.size();) {
        const qint64 count = out.write(bytes.constData() + at, bytes.size() - at);
        written = count > 0;
        at += qsizetype(count);
    }
    if (!written || !out.commit())
        RaiseWriteFailed(destination, out.errorString());
}

bool WriteJpeg(const QImage &image, const QString &path, QString *writeError)
{
    QSaveFile file(path);
    // Unbuffered, so that a failed write keeps the system's reason (see WritePng).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *writeError = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(image)) {
        if (file.error() != QFileDevice::NoError)
            *writeError = file.errorString();
        return false;
    }
    if (!file.commit()) {
        *writeError = file.errorString();
        return false;
    }
    return true;
}

} // namespace

void RefuseCutShortJpeg(const QString &path, const QByteArray &bytes)
{
    if (StartsAsJpeg(bytes) && JpegCutShort(bytes))
        throw EAppError(LangFormat(lang::lsPictureCutShort, {path}));
}

void RefuseCutShortJpeg(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && StartsAsJpeg(file.read(3)) && file.seek(0))
        RefuseCutShortJpeg(path, file.readAll());
}

QImage ReadPicture(const QString &path)
{
    TPictureReader reader(path);
    if (!reader.canRead() && IsAndroidOnlyPicture(path))
        return {};
    reader.CheckReadable();
    RefuseCutShortJpeg(path);
    return reader.read();
}

bool TryConvertImage(const QString &source, const QString &destination, const QImage *decoded, std::stop_token stop)
{
    if (!QFileInfo::exists(source))
        throw EAppError(LangFormat(lang::lsBuildFileMissing, {source}));
    if (source.toLower() == destination.toLower())
        return true;
    const QImage image = decoded && !decoded->isNull() ? *decoded : ReadPicture(source);
    if (image.isNull()) {
        CopyAsIs(source, destination);
        return true;
    }
    const QString suffix = QFileInfo(destination).suffix().toLower();
    const bool jpeg = suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg");
    QString writeError;
    const bool written = jpeg ? WriteJpeg(image, destination, &writeError)
                              : WritePng(image, destination, TPngMode::pictures, &writeError, std::move(stop));
    if (!writeError.isEmpty())
        RaiseWriteFailed(destination, writeError);
    return written;
}

void ConvertImage(const QString &source, const QString &destination, const QImage *decoded, std::stop_token stop)
{
    errno = 0;
    if (!TryConvertImage(source, destination, decoded, std::move(stop)))
        throw EAppError(LangFormat(lang::lsBuildConvertFailed, {source, destination, errno}));
}
