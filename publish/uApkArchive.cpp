#include "uApkArchive.h"

#include "AppErrors.h"
#include "AppUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int Alignment = 4;
// The extra field Android's tools pad with: id, size, the alignment, then zero bytes.
constexpr quint16 AlignmentFieldId = 0xD935;
constexpr int AlignmentFieldSize = 6;
constexpr quint16 Utf8NamesFlag = 1 << 11;
constexpr quint16 MethodStored = 0, MethodDeflated = 8;
constexpr qint64 FilePiece = qint64(4) << 20;


QByteArray Deflated(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

bool Ascii(const QByteArray &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) < 0x80; });
}

} // namespace

class TRecord {
public:
    TRecord &u16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        fBytes.append(bytes, 2);
        return *this;
    }
    TRecord &u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        fBytes.append(bytes, 4);
        return *this;
    }
    TRecord &raw(const QByteArray &bytes)
    {
        fBytes += bytes;
        return *this;
    }
    const QByteArray &bytes() const { return fBytes; }

private:
    QByteArray fBytes;
};

bool IsStoredEntry(const QString &name)
{
    return name.startsWith(QStringLiteral("assets/")) || name == QStringLiteral("resources.arsc");
}

TApkArchive::TApkArchive(const QString &path) : fPath(path), fFile(path)
{
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(fFile.errorString());
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    fDate = quint16(std::max(day.year() - 1980, 0) << 9 | day.month() << 5 | day.day());
    fTime = quint16(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
}

TApkArchive::~TApkArchive()
{
    if (!fFinished) {
        fFile.close();
        QFile::remove(fPath);
    }
}

void TApkArchive::fail(const QString &reason) const
{
    throw EAppError(QStringLiteral("Cannot write the archive \"%1\": %2").arg(QDir::toNativeSeparators(fPath), reason));
}

void TApkArchive::write(const char *data, qint64 size)
{
    // A short write is retried: the retry fails and sets the system's reason.
    for (qint64 at = 0; at < size;) {
        const qint64 count = fFile.write(data + at, size - at);
        if (count <= 0)
            fail(fFile.errorString());
        at += count;
    }
    fOffset += size;
}

void TApkArchive::add(const QString &name, const QByteArray &data, bool stored)
{
    TEntry entry;
    entry.name = name.toUtf8();
    entry.size = quint32(data.size());
    entry.crc = quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size())));
    if (qint64(data.size()) > std::numeric_limits<quint32>::max())
        fail(QStringLiteral("\"%1\" is larger than an app package can hold").arg(name));
    if (stored) {
        entry.method = MethodStored;
        append(std::move(entry), data);
        return;
    }
    const QByteArray deflated = Deflated(data);
    if (deflated.isEmpty() && !data.isEmpty())
        fail(QStringLiteral("\"%1\" could not be compressed").arg(name));
    entry.method = MethodDeflated;
    append(std::move(entry), deflated);
}

void TApkArchive::addFolder(const QString &name)
{
    TEntry entry;
    entry.name = (name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/')).toUtf8();
    entry.folder = true;
    append(std::move(entry), {});
}

// A large file is read twice, for its checksum and then into the archive, a piece at a time:
// it is never held in memory whole.
void TApkArchive::addFile(const QString &name, const QString &file, bool stored)
{
    QFile in(file);
    const auto failed = [&] { fail(QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(file), in.errorString())); };
    if (!in.open(QIODevice::ReadOnly))
        failed();
    if (!stored || in.size() <= FilePiece) {
        const QByteArray data = in.readAll();
        if (data.size() != in.size())
            failed();
        add(name, data, stored);
        return;
    }
    if (in.size() > std::numeric_limits<quint32>::max())
        fail(QStringLiteral("\"%1\" is larger than an app package can hold").arg(name));
    TEntry entry;
    entry.name = name.toUtf8();
    entry.size = quint32(in.size());
    entry.method = MethodStored;
    uLong crc = crc32(0, nullptr, 0);
    for (QByteArray piece; !(piece = in.read(FilePiece)).isEmpty();)
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(piece.constData()), size_t(piece.size()));
    entry.crc = quint32(crc);
    if (in.error() != QFileDevice::NoError || !in.seek(0))
        failed();
    const qint64 size = entry.size;
    append(std::move(entry), size, [&] {
        qint64 copied = 0;
        for (QByteArray piece; !(piece = in.read(FilePiece)).isEmpty(); copied += piece.size())
            write(piece.constData(), piece.size());
        if (copied != in.size())
            failed();
    });
}

void TApkArchive::append(TEntry entry, const QByteArray &data)
{
    append(std::move(entry), data.size(), [&] { write(data.constData(), data.size()); });
}

void TApkArchive::append(TEntry entry, qint64 size, const std::function<void()> &writeData)
{
    const std::lock_guard lock(fLock);
    if (fFinished)
        fail(QStringLiteral("it is finished already"));
    if (fOffset + size + 1024 > std::numeric_limits<quint32>::max() || fEntries.size() >= 0xFFFF)
        fail(QStringLiteral("the app would be larger than an app package can hold (4 GB, 65535 files)"));
    entry.compressedSize = quint32(size);
    entry.localOffset = quint32(fOffset);
    const qint64 unpadded = fOffset + LocalHeaderSize + entry.name.size();
    QByteArray extra;
    if (entry.method == MethodStored) {
        const int padding = int((Alignment - (unpadded + AlignmentFieldSize) % Alignment) % Alignment);
        extra = TRecord().u16(AlignmentFieldId).u16(quint16(2 + padding)).u16(Alignment).bytes() + QByteArray(padding, '\0');
    }
    TRecord header;
    header.u32(LocalSignature);
    Describe(header, entry).u16(quint16(extra.size())).raw(entry.name).raw(extra);
    write(header.bytes().constData(), header.bytes().size());
    writeData();
    fEntries.push_back(std::move(entry));
}

// What the local and the central header both say of an entry, up to its name's length.
TRecord &TApkArchive::Describe(TRecord &record, const TEntry &entry) const
{
    return record.u16(entry.method == MethodDeflated || entry.folder ? 20 : 10)
        .u16(Ascii(entry.name) ? 0 : Utf8NamesFlag)
        .u16(entry.method)
        .u16(fTime)
        .u16(fDate)
        .u32(entry.crc)
        .u32(entry.compressedSize)
        .u32(entry.size)
        .u16(quint16(entry.name.size()));
}

void TApkArchive::finish()
{
    const std::lock_guard lock(fLock);
    const quint32 centralOffset = quint32(fOffset);
    TRecord central;
    for (const TEntry &entry : fEntries) {
        // Made on Unix, so that the permissions below are read: rw-r--r-- files, rwxr-xr-x folders.
        const quint32 attributes = entry.folder ? (040755u << 16 | 0x10) : 0100644u << 16;
        central.u32(CentralSignature).u16(0x0314);
        Describe(central, entry)
            .u16(0)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(attributes)
            .u32(entry.localOffset)
            .raw(entry.name);
    }
    const quint16 count = quint16(fEntries.size());
    const quint32 centralSize = quint32(central.bytes().size());
    central.u32(EndSignature).u16(0).u16(0).u16(count).u16(count).u32(centralSize).u32(centralOffset).u16(0);
    write(central.bytes().constData(), central.bytes().size());
    fFile.close();
    if (fFile.error() != QFileDevice::NoError)
        fail(fFile.errorString());
    fFinished = true;
}

namespace {

void AddTree(TApkArchive &archive, const QDir &root, const QString &folder, bool folders, const QString &skip)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = root.relativeFilePath(entry.absoluteFilePath());
        if (entry.isDir()) {
            if (folders)
                archive.addFolder(name);
            AddTree(archive, root, entry.absoluteFilePath(), folders, skip);
        } else if (entry.isFile() && entry.absoluteFilePath() != skip) {
            archive.addFile(name, entry.absoluteFilePath(), IsStoredEntry(name));
        }
    }
}

} // namespace

void AddFolderTree(TApkArchive &archive, const QString &folder, bool folders, const QString &skip)
{
    AddTree(archive, QDir(folder), folder, folders, QFileInfo(skip).absoluteFilePath());
}
