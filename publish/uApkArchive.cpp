/*
 * Writes a ZIP-format app archive front to back. add, addFile and addFolder turn data into a
 * TEntry and pass it to append, which holds fLock while it writes the local header and then the
 * data at fOffset, and keeps the entry. finish then writes the central directory and end record
 * from the kept entries and marks the archive finished; until that succeeds, the destructor
 * deletes the file. Describe fills the fields both header kinds share, TRecord assembles records,
 * and AddFolderTree feeds in a whole folder.
 */
#include "uApkArchive.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uZipRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <zlib.h>

using namespace zipformat;

namespace {

// The data of stored entries start on offsets that are multiples of this.
constexpr int Alignment = 4;
// 4 MiB: stored files above this are streamed in pieces of this size; smaller ones are read whole.
constexpr qint64 FilePiece = qint64(4) << 20;

// Raw deflate (negative window bits: no zlib header or trailer) at level 6, in one call: the
// output buffer is sized by deflateBound so that Z_FINISH can complete at once. Returns an empty
// array on any failure.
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

// Decides whether the UTF-8 name flag is needed: a name made only of bytes below 0x80 leaves it
// clear.
bool Ascii(const QByteArray &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) < 0x80; });
}

} // namespace

// A record's fixed part, zero until its fields are set at their offsets, then its variable parts.
class TRecord {
public:
    // The fixed part starts zero-filled, so any field never set reads as zero.
    explicit TRecord(std::size_t size) : fBytes(qsizetype(size), '\0') {}
    // Writes little-endian at byte offset `at` of the fixed part and returns the record, so calls
    // chain.
    TRecord &u16(std::size_t at, quint16 value)
    {
        qToLittleEndian(value, fBytes.data() + at);
        return *this;
    }
    TRecord &u32(std::size_t at, quint32 value)
    {
        qToLittleEndian(value, fBytes.data() + at);
        return *this;
    }
    // Appends after the fixed part: the name and extra field go here once every fixed field is
    // set.
    TRecord &raw(const QByteArray &bytes)
    {
        fBytes += bytes;
        return *this;
    }
    const QByteArray &bytes() const { return fBytes; }

private:
    QByteArray fBytes;
};

// Exact match for the resource table, prefix match for anything under assets/; every other name is
// deflated.
bool IsStoredEntry(const QString &name)
{
    return name.startsWith(QStringLiteral("assets/")) || name == QStringLiteral("resources.arsc");
}

TApkArchive::TApkArchive(const QString &path) : fPath(path), fFile(path)
{
    // Unbuffered, so write() hands bytes straight to the file rather than to QFile's buffer.
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(fFile.errorString());
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    // MS-DOS date, shared by every entry: years since 1980 in bits 9 and up, month in bits 5 to 8,
    // day in bits 0 to 4; a year before 1980 is clamped to 0.
    fDate = quint16(std::max(day.year() - 1980, 0) << 9 | day.month() << 5 | day.day());
    // Hour in bits 11 and up, minute in bits 5 to 10, seconds halved into bits 0 to 4, so 13:45:31
    // packs as 13<<11 | 45<<5 | 15.
    fTime = quint16(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
}

TApkArchive::~TApkArchive()
{
    // Only an archive whose finish succeeded is kept; any other, such as one left behind by an
    // exception, is closed and deleted.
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
    // fOffset grows only after every byte is written; it is the next entry's header offset and, in
    // finish, the central directory's offset.
    fOffset += size;
}

void TApkArchive::add(const QString &name, const QByteArray &data, bool stored)
{
    TEntry entry;
    entry.name = name.toUtf8();
    entry.size = quint32(data.size());
    // The checksum covers the uncompressed bytes and is computed in the caller's thread, outside
    // the lock.
    entry.crc = quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size())));
    // Sizes and offsets are 32-bit fields in the headers, so larger data cannot be described.
    if (qint64(data.size()) > std::numeric_limits<quint32>::max())
        fail(QStringLiteral("\"%1\" is larger than an app package can hold").arg(name));
    if (stored) {
        entry.method = cMethodStored;
        append(std::move(entry), data);
        return;
    }
    const QByteArray deflated = Deflated(data);
    // Empty output means failure, except when the input itself is empty.
    if (deflated.isEmpty() && !data.isEmpty())
        fail(QStringLiteral("\"%1\" could not be compressed").arg(name));
    entry.method = cMethodDeflated;
    append(std::move(entry), deflated);
}

void TApkArchive::addFolder(const QString &name)
{
    TEntry entry;
    // A folder entry's name ends in a slash, added when missing; it carries no data.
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
    // Deflated entries and small stored ones are read whole, since Deflated works on one buffer;
    // comparing sizes catches a short read.
    if (!stored || in.size() <= FilePiece) {
        const QByteArray data = in.readAll();
        if (data.size() != in.size())
            failed();
        add(name, data, stored);
        return;
    }
    // From here on, a large stored file: its size and checksum must be known before its local
    // header, so the first pass only sums it and the second, after seek(0), copies it.
    if (in.size() > std::numeric_limits<quint32>::max())
        fail(QStringLiteral("\"%1\" is larger than an app package can hold").arg(name));
    TEntry entry;
    entry.name = name.toUtf8();
    entry.size = quint32(in.size());
    entry.method = cMethodStored;
    uLong crc = crc32(0, nullptr, 0);
    for (QByteArray piece; !(piece = in.read(FilePiece)).isEmpty();)
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(piece.constData()), size_t(piece.size()));
    entry.crc = quint32(crc);
    if (in.error() != QFileDevice::NoError || !in.seek(0))
        failed();
    const qint64 size = entry.size;
    append(std::move(entry), size, [&] {
        qint64 copied = 0;
        // The pieces are written inside append, under the archive lock; a copy that falls short of
        // the size already written in the header raises and leaves the archive unfinished.
        for (QByteArray piece; !(piece = in.read(FilePiece)).isEmpty(); copied += piece.size())
            write(piece.constData(), piece.size());
        if (copied != in.size())
            failed();
    });
}

void TApkArchive::append(TEntry entry, const QByteArray &data)
{
    // The data are written under the lock right after their header.
    append(std::move(entry), data.size(), [&] { write(data.constData(), data.size()); });
}

void TApkArchive::append(TEntry entry, qint64 size, const std::function<void()> &writeData)
{
    // Held across header and data, so entries from different threads never interleave and fOffset
    // stays the true file position.
    const std::lock_guard lock(fLock);
    if (fFinished)
        fail(QStringLiteral("it is finished already"));
    // 1024 bytes of margin stay beyond this entry so offsets fit the 32-bit fields; the entry
    // count is a 16-bit field in the end record.
    if (fOffset + size + 1024 > std::numeric_limits<quint32>::max() || fEntries.size() >= 0xFFFF)
        fail(QStringLiteral("the app would be larger than an app package can hold (4 GB, 65535 files)"));
    entry.compressedSize = quint32(size);
    entry.localOffset = quint32(fOffset);
    // Where the extra field would start: after the fixed local header and the name.
    const qint64 unpadded = fOffset + qint64(cLocalHeaderSize) + entry.name.size();
    QByteArray extra;
    if (entry.method == cMethodStored) {
        // The alignment field: its id, the size of what follows, the alignment, zero padding.
        const int padding = int((Alignment - (unpadded + qint64(cAlignmentFieldSize)) % Alignment) % Alignment);
        extra = TRecord(cAlignmentFieldSize).u16(0, cAlignmentFieldId).u16(2, quint16(2 + padding)).u16(4, Alignment).bytes() +
                QByteArray(padding, '\0');
    }
    TRecord header(cLocalHeaderSize);
    header.u32(0, cLocalHeaderSignature);
    // compressedSize is the byte count written after the header, which for deflated entries is the
    // deflated size.
    Describe(header, cLocalDescription, entry);
    header.u16(cLocalExtraLengthField, quint16(extra.size())).raw(entry.name).raw(extra);
    write(header.bytes().constData(), header.bytes().size());
    writeData();
    fEntries.push_back(std::move(entry));
}

// What the local and the central header both say of an entry, up to its name's length.
void TApkArchive::Describe(TRecord &record, std::size_t at, const TEntry &entry) const
{
    // Version 20 for deflated entries and folders, 10 otherwise.
    record.u16(at + cVersionNeeded, entry.method == cMethodDeflated || entry.folder ? 20 : 10)
        .u16(at + cFlags, Ascii(entry.name) ? 0 : cFlagUtf8Names)
        .u16(at + cMethod, entry.method)
        .u16(at + cTime, fTime)
        .u16(at + cDate, fDate)
        .u32(at + cCrc, entry.crc)
        .u32(at + cCompressedSize, entry.compressedSize)
        .u32(at + cSize, entry.size)
        .u16(at + cNameLength, quint16(entry.name.size()));
}

void TApkArchive::finish()
{
    const std::lock_guard lock(fLock);
    // The directory starts where the last entry's data ended.
    const quint32 centralOffset = quint32(fOffset);
    QByteArray central;
    for (const TEntry &entry : fEntries) {
        // Made on Unix, so that the permissions below are read: rw-r--r-- files, rwxr-xr-x folders.
        const quint32 attributes = entry.folder ? (040755u << 16 | 0x10) : 0100644u << 16;
        TRecord record(cCentralHeaderSize);
        record.u32(0, cCentralHeaderSignature).u16(cCentralMadeByField, 0x0314);
        Describe(record, cCentralDescription, entry);
        record.u32(cCentralExternalAttributesField, attributes).u32(cCentralLocalOffsetField, entry.localOffset).raw(entry.name);
        central += record.bytes();
    }
    // append refuses entries beyond 65535, so the count fits its 16-bit fields, written once for
    // this disk and once in total.
    const quint16 count = quint16(fEntries.size());
    // The directory size is read before the end record joins the same buffer, since the argument
    // is evaluated before the append.
    central += TRecord(cEndRecordSize)
                   .u32(0, cEndRecordSignature)
                   .u16(cEndDiskEntriesField, count)
                   .u16(cEndEntriesField, count)
                   .u32(cEndCentralSizeField, quint32(central.size()))
                   .u32(cEndCentralOffsetField, centralOffset)
                   .bytes();
    // Directory and end record go out in one write.
    write(central.constData(), central.size());
    fFile.close();
    // A failed close leaves fFinished false, so the destructor still deletes the file.
    if (fFile.error() != QFileDevice::NoError)
        fail(fFile.errorString());
    fFinished = true;
}

namespace {

// Depth first in name order, a folder's entry before its contents. Symbolic links are left out,
// and without QDir::Hidden so are hidden files. Names are relative to `root` with forward slashes.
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
