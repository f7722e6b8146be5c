#include "uPublish.h"

#include "AppErrors.h"
#include "AppUtils.h"

#include <QDir>
#include <QFileInfo>
#include <zip.h>

namespace {

// The template's pictures must stay uncompressed so the app can map them; Android also refuses
// a compressed resource table in apps that target API 30 and later.
bool IsStored(const QString &entryName)
{
    return entryName.startsWith(QStringLiteral("assets/")) || entryName == QStringLiteral("resources.arsc");
}

class TZipWriter {
public:
    explicit TZipWriter(const QString &archive)
    {
        int error = 0;
        fZip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!fZip) {
            zip_error_t details;
            zip_error_init_with_code(&details, error);
            const QString message = QString::fromLocal8Bit(zip_error_strerror(&details));
            zip_error_fini(&details);
            throw EAppError(QStringLiteral("Cannot create the archive \"%1\": %2").arg(archive, message));
        }
    }
    ~TZipWriter()
    {
        if (fZip)
            zip_discard(fZip);
    }
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    void addFolder(const QString &entryName)
    {
        check(zip_dir_add(fZip, entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0, entryName);
    }

    void addFile(const QString &path, const QString &entryName)
    {
        zip_source_t *source = zip_source_file(fZip, QFile::encodeName(path).constData(), 0, -1);
        check(source != nullptr, entryName);
        const zip_int64_t index = zip_file_add(fZip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
        check(index >= 0, entryName);
        const bool stored = IsStored(entryName);
        check(zip_set_file_compression(fZip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                       stored ? 0 : 6) == 0,
              entryName);
    }

    void close(const QString &archive)
    {
        if (zip_close(fZip) != 0) {
            const QString message = QString::fromLocal8Bit(zip_strerror(fZip));
            throw EAppError(QStringLiteral("Cannot write the archive \"%1\": %2").arg(archive, message));
        }
        fZip = nullptr;
    }

private:
    void check(bool ok, const QString &entryName)
    {
        if (!ok)
            throw EAppError(QStringLiteral("Cannot add \"%1\" to the archive: %2")
                                .arg(entryName, QString::fromLocal8Bit(zip_strerror(fZip))));
    }

    zip_t *fZip = nullptr;
};

void AddTree(TZipWriter &zip, const QDir &root, const QString &folder, const QString &archive)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = root.relativeFilePath(entry.absoluteFilePath());
        if (entry.isDir()) {
            zip.addFolder(name + QLatin1Char('/'));
            AddTree(zip, root, entry.absoluteFilePath(), archive);
        } else if (entry.isFile() && entry.absoluteFilePath() != archive) {
            zip.addFile(entry.absoluteFilePath(), name);
        }
    }
}

} // namespace

QString ZipFolder(const QString &folder, const QString &destination)
{
    const QString root = AddTrailingBackslash(folder);
    const QString archive = QFileInfo(root + QFileInfo(destination).fileName()).absoluteFilePath();
    auto ensureDestinationFolder = [&] { QDir().mkpath(QFileInfo(destination).absolutePath()); };
    try {
        if (QFileInfo(root).isDir()) {
            QFile::remove(archive);
            TZipWriter zip(archive);
            AddTree(zip, QDir(root), root, archive);
            zip.close(archive);
        }
    } catch (...) {
        ensureDestinationFolder();
        throw;
    }
    ensureDestinationFolder();
    return QFileInfo::exists(archive) ? archive : QString();
}
