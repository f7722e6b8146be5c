#include "uProjectArchive.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uLangIds.h"
#include "uPictureReader.h"
#include "uProjectFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <zip.h>

namespace {

// Unix file types in the upper half of a zip entry's external attributes.
constexpr zip_uint32_t UnixTypeMask = 0170000;
constexpr zip_uint32_t UnixLink = 0120000;
constexpr zip_uint32_t UnixFile = 0100000;
constexpr zip_uint32_t UnixFolder = 0040000;

const QString NoFolderMade = QStringLiteral("the folder cannot be made");

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Owns an open archive; an archive not closed explicitly is discarded, leaving no file.
class TZipHandle {
public:
    TZipHandle(const QString &path, int flags, int messageId)
    {
        int code = 0;
        fZip = zip_open(QFile::encodeName(path).constData(), flags, &code);
        if (!fZip)
            throw EAppError(LangFormat(messageId, {path, ZipErrorText(code)}));
    }
    ~TZipHandle()
    {
        if (fZip)
            zip_discard(fZip);
    }
    TZipHandle(const TZipHandle &) = delete;
    TZipHandle &operator=(const TZipHandle &) = delete;

    zip_t *get() const { return fZip; }
    QString errorText() const { return QString::fromLocal8Bit(zip_strerror(fZip)); }

    // libzip writes a temporary file beside the archive and renames it over the archive only
    // when everything is written, so a failure here leaves an older archive untouched.
    void commit(const QString &path)
    {
        if (zip_close(fZip) != 0)
            throw EAppError(LangFormat(lang::lsArchiveWriteFailed, {path, errorText()}));
        fZip = nullptr;
    }

private:
    zip_t *fZip = nullptr;
};

void AddFile(TZipHandle &zip, const QString &archivePath, const QString &source, const QString &entryName)
{
    zip_source_t *data = zip_source_file(zip.get(), QFile::encodeName(source).constData(), 0, -1);
    const zip_int64_t index =
        data ? zip_file_add(zip.get(), entryName.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (data)
            zip_source_free(data);
        throw EAppError(LangFormat(lang::lsArchiveWriteFailed, {archivePath, zip.errorText()}));
    }
    // Compressed picture formats gain nothing from deflating and would only slow the export.
    if (IsWebImageFile(entryName))
        zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
}

// "photo.jpg", then "photo (2).jpg", "photo (3).jpg", ...; names differing only in letter
// case count as taken, since they would collide when unpacked on Windows or macOS.
QString UniqueName(const QString &name, QSet<QString> &taken)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - suffix.size());
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

qint64 GigabytesUp(qint64 bytes) { return (bytes + (qint64(1) << 30) - 1) >> 30; }

EAppError TooLarge(const QString &archivePath, qint64 maxSize)
{
    return EAppError(LangFormat(lang::lsArchiveTooLarge, {archivePath, GigabytesUp(maxSize)}));
}

// An import leaves this much of its disk free, whatever the archive's headers claim.
constexpr qint64 FreeSpaceMargin = qint64(64) << 20;

// What an unpack into `folder` may write: the cap, or less when the disk has less room. The
// refusal it raises when passed.
struct TUnpackBound {
    qint64 bytes;
    EAppError refusal;
};

TUnpackBound UnpackBound(const QString &archivePath, const QString &folder, qint64 maxSize)
{
    QString existing = folder; // the folder may not be made yet; its disk is its nearest ancestor's
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo disk(existing);
    const qint64 room = disk.isValid() ? disk.bytesAvailable() - FreeSpaceMargin : maxSize;
    if (room >= maxSize)
        return {maxSize, TooLarge(archivePath, maxSize)};
    return {std::max<qint64>(room, 0), EAppError(LangFormat(lang::lsArchiveUnpackFailed,
                                                              {folder, QStringLiteral("there is not enough free disk space")}))};
}

struct TEntryPlan {
    zip_uint64_t index;
    QString target; // absolute path inside the unpack folder
    bool folder;
};

// The entry's path below the unpack folder, or empty when it would leave that folder.
// Backslashes count as separators, as archives made on Windows sometimes use them.
QString RelativeEntryPath(QString name, bool &outside)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    outside = name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            outside = true;
        else if (part != QLatin1String("."))
            parts << part;
    }
    return outside ? QString() : parts.join(QLatin1Char('/'));
}

std::vector<TEntryPlan> PlanUnpack(zip_t *zip, const QString &archivePath, const QDir &folder, const TUnpackBound &bound)
{
    std::vector<TEntryPlan> plan;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, i, ZIP_FL_ENC_GUESS));
        bool outside = false;
        const QString relative = RelativeEntryPath(name, outside);
        if (outside)
            throw EAppError(LangFormat(lang::lsArchiveEntryOutside, {archivePath, name}));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, i, 0, &system, &attributes);
        const zip_uint32_t type = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & UnixTypeMask : 0;
        if (type == UnixLink || (type != 0 && type != UnixFile && type != UnixFolder))
            throw EAppError(LangFormat(lang::lsArchiveEntryLink, {archivePath, name}));
        zip_stat_t info;
        if (zip_stat_index(zip, i, 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE))
            total += qint64(info.size);
        if (total > bound.bytes)
            throw bound.refusal;
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')) || type == UnixFolder;
        if (!relative.isEmpty())
            plan.push_back({i, folder.absoluteFilePath(relative), isFolder});
    }
    return plan;
}

// `budget`: the bytes still allowed; counted as written too, as an entry may hold more than
// its header says.
void UnpackEntry(zip_t *zip, const TEntryPlan &entry, const QString &archivePath, const QString &canonicalFolder,
                 qint64 &budget, const TUnpackBound &bound)
{
    const auto entryName = [&] { return QString::fromUtf8(zip_get_name(zip, entry.index, ZIP_FL_ENC_GUESS)); };
    const QString parent = entry.folder ? entry.target : QFileInfo(entry.target).absolutePath();
    const auto writeFailed = [&](const QString &reason) {
        return EAppError(LangFormat(lang::lsArchiveUnpackFailed, {parent, reason}));
    };
    if (!QDir().mkpath(parent))
        throw writeFailed(NoFolderMade);
    // The names were checked already; this also catches a link that was in the folder before.
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalParent != canonicalFolder && !canonicalParent.startsWith(canonicalFolder + QLatin1Char('/')))
        throw EAppError(LangFormat(lang::lsArchiveEntryOutside, {archivePath, entryName()}));
    if (entry.folder)
        return;
    if (QFileInfo(entry.target).isSymLink())
        throw EAppError(LangFormat(lang::lsArchiveEntryLink, {archivePath, entryName()}));

    zip_file_t *in = zip_fopen_index(zip, entry.index, 0);
    if (!in)
        throw EAppError(LangFormat(lang::lsArchiveDamaged, {archivePath, QString::fromLocal8Bit(zip_strerror(zip))}));
    QSaveFile out(entry.target);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_int64_t read = 0;
    while (ok && budget >= 0 && (read = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        budget -= read;
        ok = out.write(buffer.constData(), read) == read;
    }
    const QString readError = read < 0 ? QString::fromLocal8Bit(zip_file_strerror(in)) : QString();
    zip_fclose(in);
    if (!readError.isEmpty())
        throw EAppError(LangFormat(lang::lsArchiveDamaged, {archivePath, readError}));
    if (budget < 0)
        throw bound.refusal;
    if (!ok || !out.commit())
        throw writeFailed(out.errorString());
}

} // namespace

QStringList ExportProjectArchive(const QString &archivePath, const QString &projectFile, qint64 maxSize)
{
    QStringList leftOut;
    TProjectData project = ReadProjectFile(projectFile);
    const QString projectName = QFileInfo(projectFile).fileName();
    QSet<QString> taken{projectName.toCaseFolded()};
    QHash<QString, QString> entryOf;              // a picture listed twice is packed once
    QList<std::pair<QString, QString>> pictures;  // path and entry name, in project order
    for (QString &stored : project.images) {
        const QFileInfo picture(ResolveProjectPicture(projectFile, stored));
        // Only what the reader takes for a picture goes in: a project file names any file it
        // likes, and a key or a document must not travel with a book.
        if (!picture.isFile() || !TPictureReader(picture.absoluteFilePath()).canRead()) {
            leftOut << stored;
            continue;
        }
        const QString path = picture.absoluteFilePath();
        if (!entryOf.contains(path)) {
            entryOf.insert(path, UniqueName(picture.fileName(), taken));
            pictures.append({path, entryOf.value(path)});
        }
        stored = entryOf.value(path);
    }
    QTemporaryDir staging;
    if (!staging.isValid())
        throw EAppError(LangFormat(lang::lsArchiveWriteFailed, {archivePath, staging.errorString()}));
    const QString packedProject = staging.filePath(projectName);
    WriteProjectFile(packedProject, project);
    // An archive an import would refuse is no use to anyone: say so before writing it.
    qint64 unpacked = QFileInfo(packedProject).size();
    for (const auto &entry : std::as_const(pictures))
        unpacked += QFileInfo(entry.first).size();
    if (unpacked > maxSize)
        throw EAppError(LangFormat(lang::lsArchiveWouldBeTooLarge, {archivePath, GigabytesUp(maxSize)}));

    TZipHandle zip(archivePath, ZIP_CREATE | ZIP_TRUNCATE, lang::lsArchiveWriteFailed);
    AddFile(zip, archivePath, packedProject, projectName);
    for (const auto &[path, entryName] : pictures)
        AddFile(zip, archivePath, path, entryName);
    zip.commit(archivePath);
    leftOut.removeDuplicates();
    return leftOut;
}

QStringList PicturesOutsideFolder(const QString &projectFile, const QStringList &storedPictures)
{
    const QString folder = QFileInfo(QFileInfo(projectFile).absolutePath()).canonicalFilePath() + QLatin1Char('/');
    QStringList outside;
    for (const QString &stored : storedPictures) {
        const QFileInfo picture(ResolveProjectPicture(projectFile, stored));
        const QString path = picture.exists() ? picture.canonicalFilePath() : QDir::cleanPath(picture.absoluteFilePath());
        if (!path.startsWith(folder))
            outside << stored;
    }
    return outside;
}

void UnpackProjectArchive(const QString &archivePath, const QString &folder, qint64 maxSize)
{
    // An empty folder would mean the working folder.
    if (folder.isEmpty())
        throw EAppError(LangFormat(lang::lsArchiveUnpackFailed, {folder, QStringLiteral("no folder given")}));
    TZipHandle zip(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, lang::lsArchiveDamaged);
    const QDir root(QDir(folder).absolutePath());
    const TUnpackBound bound = UnpackBound(archivePath, root.absolutePath(), maxSize);
    const std::vector<TEntryPlan> plan = PlanUnpack(zip.get(), archivePath, root, bound);
    if (!QDir().mkpath(root.absolutePath()))
        throw EAppError(LangFormat(lang::lsArchiveUnpackFailed, {root.absolutePath(), NoFolderMade}));
    const QString canonicalFolder = QFileInfo(root.absolutePath()).canonicalFilePath();
    qint64 budget = bound.bytes;
    for (const TEntryPlan &entry : plan)
        UnpackEntry(zip.get(), entry, archivePath, canonicalFolder, budget, bound);
}

QString FindProjectFile(const QString &folder)
{
    const QString root = AddTrailingBackslash(folder);
    QString result;
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return result;
    QDirIterator entries(root, {QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        result = root + entries.fileName();
    }
    return result;
}

QString FindImportedProjectFile(const QString &folder, const QString &archivePath)
{
    const QString project = FindProjectFile(folder);
    if (project.isEmpty())
        throw EAppError(LangFormat(lang::lsArchiveNoProject, {archivePath}));
    return project;
}

QString ImportFolderFor(const QString &archivePath)
{
    QString title = ExtractFileTitle(archivePath);
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String(".."))
        title = QStringLiteral("project");
    return GetUserDataFolder() + QStringLiteral("Import") + QDir::separator() + title;
}
