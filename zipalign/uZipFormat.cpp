/*
 * Little-endian field helpers and ReadZipLayout, which parses an archive's structure and checks
 * it. The end record is found first by scanning back from the end of the file, and zip64 and
 * multi-disk archives are refused. The whole central directory is then read, and each record is
 * walked and matched against its local header, data and optional data descriptor, all bounded by
 * the start of the directory. Overlaps between entries are then rejected and a signing block
 * before the directory is detected. Any inconsistency throws EZipError, so a TZipLayout is only
 * returned once every check has passed.
 */
#include "uZipFormat.h"

#include <algorithm>
#include <cstring>

using namespace zipformat;

namespace zipformat {

std::uint16_t GetLe16(const TBytes &bytes, std::size_t at)
{
    // bytes.at throws std::out_of_range on a short buffer. For example, the bytes {0x34, 0x12}
    // give 0x1234.
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

std::uint32_t GetLe32(const TBytes &bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(GetLe16(bytes, at)) | static_cast<std::uint32_t>(GetLe16(bytes, at + 2)) << 16;
}

void PutLe16(TBytes &bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(TBytes &bytes, std::size_t at, std::uint32_t value)
{
    PutLe16(bytes, at, static_cast<std::uint16_t>(value));
    PutLe16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::string PrintableName(std::string name)
{
    // Only bytes below 0x20 and 0x7F are replaced; bytes from 0x80 up are kept, so UTF-8 names
    // stay readable.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    std::replace_if(name.begin(), name.end(), control, '?');
    return name;
}

} // namespace zipformat

namespace {

// In the ZIP format, a count, size or offset whose bits are all set means the real value is in a
// zip64 record.
constexpr std::uint32_t cSaturated32 = 0xFFFFFFFF;
constexpr std::uint16_t cSaturated16 = 0xFFFF;
// Only the first 16 bytes are compared, so the terminating null is never used.
constexpr char cSigningBlockMagic[] = "APK Sig Block 42";
constexpr std::size_t cSigningBlockTail = 24;   // block size (8 bytes) + magic (16 bytes)

const std::string cZip64Refused = "zip64 archives are not supported";

std::string EntryFault(const std::string &name, const std::string &fault)
{
    return "entry \"" + PrintableName(name) + "\": " + fault;
}

// The end record sits at the very end, after a comment of up to 64 KiB; the last signature
// whose comment length reaches exactly to the end of the file is the one.
std::uint64_t FindEndRecord(TInputFile &file, TBytes &record)
{
    // The tail holds at most one end record plus the longest possible comment; a smaller file is
    // read whole.
    const std::uint64_t tailSize = std::min<std::uint64_t>(file.size(), cEndRecordSize + 0xFFFF);
    const std::uint64_t tailStart = file.size() - tailSize;
    const TBytes tail = file.readAt(tailStart, tailSize);
    // The scan starts at the last position where a whole end record fits and walks backward. If
    // the tail is shorter than a record, the loop never runs and the function throws.
    for (std::size_t at = tail.size() >= cEndRecordSize ? tail.size() - cEndRecordSize + 1 : 0; at-- > 0;) {
        // The comment length must reach exactly to the end of the tail, so a stray signature
        // inside a comment that does not line up is skipped.
        if (GetLe32(tail, at) == cEndRecordSignature && at + cEndRecordSize + GetLe16(tail, at + cEndCommentLengthField) == tail.size()) {
            record.assign(tail.begin() + static_cast<std::ptrdiff_t>(at), tail.end());
            return tailStart + at;
        }
    }
    throw EZipError("not a zip archive: no end of central directory record");
}

void CheckEndRecord(TInputFile &file, const TBytes &record, std::uint64_t endOffset)
{
    // A zip64 locator would sit directly before the end record.
    const bool roomForLocator = endOffset >= cZip64LocatorSize;
    if (roomForLocator && GetLe32(file.readAt(endOffset - cZip64LocatorSize, 4), 0) == cZip64LocatorSignature)
        throw EZipError(cZip64Refused);
    if (GetLe16(record, cEndDiskEntriesField) == cSaturated16 || GetLe16(record, cEndEntriesField) == cSaturated16 ||
        GetLe32(record, cEndCentralSizeField) == cSaturated32 || GetLe32(record, cEndCentralOffsetField) == cSaturated32)
        throw EZipError(cZip64Refused);
    // Only a single disk is accepted: both disk numbers must be zero and both entry counts must
    // match.
    if (GetLe16(record, cEndDiskField) != 0 || GetLe16(record, cEndCentralDiskField) != 0 ||
        GetLe16(record, cEndDiskEntriesField) != GetLe16(record, cEndEntriesField))
        throw EZipError("archives split over several parts are not supported");
    // The sum is taken in 64 bits so it cannot wrap. Requiring the directory to end exactly at the
    // end record also proves the directory lies inside the file.
    const std::uint64_t centralEnd = std::uint64_t{GetLe32(record, cEndCentralOffsetField)} + GetLe32(record, cEndCentralSizeField);
    if (centralEnd != endOffset)
        throw EZipError("corrupt archive: the central directory does not end where the end record begins");
}

// Reads one central directory record at `at`, returning the position just past it.
std::size_t ReadCentralRecord(const TBytes &directory, std::size_t at, TZipEntry &entry, std::uint32_t &compressedSize)
{
    // at never exceeds the directory's size, because every earlier record was checked to end
    // inside it, so this subtraction cannot wrap.
    if (directory.size() - at < cCentralHeaderSize || GetLe32(directory, at) != cCentralHeaderSignature)
        throw EZipError("corrupt archive: the central directory holds fewer records than the end record says");
    const std::size_t nameLength = GetLe16(directory, at + cCentralNameLengthField);
    // Three 16-bit lengths plus the fixed header cannot overflow a size_t.
    const std::size_t recordSize =
        cCentralHeaderSize + nameLength + GetLe16(directory, at + cCentralExtraLengthField) +
                                 GetLe16(directory, at + cCentralCommentLengthField);
    if (directory.size() - at < recordSize)
        throw EZipError("corrupt archive: a central directory record reaches past the directory's end");
    entry.name.assign(directory.begin() + static_cast<std::ptrdiff_t>(at + cCentralHeaderSize),
                      directory.begin() + static_cast<std::ptrdiff_t>(at + cCentralHeaderSize + nameLength));
    entry.method = GetLe16(directory, at + cCentralMethodField);
    entry.localOffset = GetLe32(directory, at + cCentralLocalOffsetField);
    // The record's position is kept so WriteRealigned can patch its local offset and
    // DataDescriptorSize can read its CRC and sizes.
    entry.centralRecord = at;
    compressedSize = GetLe32(directory, at + cCentralCompressedSizeField);
    const std::uint32_t size = GetLe32(directory, at + cCentralSizeField);
    if (compressedSize == cSaturated32 || size == cSaturated32 || entry.localOffset == cSaturated32)
        throw EZipError(cZip64Refused);
    if (GetLe16(directory, at + cCentralDiskField) != 0)
        throw EZipError("archives split over several parts are not supported");
    return at + recordSize;
}

// A data descriptor repeats the CRC and sizes, optionally behind its own signature.
std::uint64_t DataDescriptorSize(TInputFile &file, const TZipEntry &entry, const TBytes &central, std::uint64_t limit)
{
    // These are the cDataDescriptorSize bytes that start at the record's CRC field, which a
    // matching data descriptor repeats.
    const TBytes expected(central.begin() + static_cast<std::ptrdiff_t>(entry.centralRecord + cCentralCrcField),
                          central.begin() + static_cast<std::ptrdiff_t>(entry.centralRecord + cCentralCrcField + cDataDescriptorSize));
    // The read never goes past limit; a shorter read makes `repeats` fail instead of throwing.
    const TBytes found = file.readAt(entry.endOffset, std::min<std::uint64_t>(4 + cDataDescriptorSize, limit - entry.endOffset));
    const auto repeats = [&](std::size_t from) {
        return found.size() >= from + expected.size() &&
               std::equal(expected.begin(), expected.end(), found.begin() + static_cast<std::ptrdiff_t>(from));
    };
    // The form with a signature is tried first, and its fields are compared from byte 4 onward.
    if (repeats(4) && GetLe32(found, 0) == cDataDescriptorSignature)
        return 4 + cDataDescriptorSize;
    if (repeats(0))
        return cDataDescriptorSize;
    throw EZipError(EntryFault(entry.name, "data descriptor missing or different from the central directory"));
}

// Completes `entry` from its local header, checking that header, data and data descriptor lie
// before `limit` (the central directory) and agree with the central directory record.
void ReadLocalEntry(TInputFile &file, TZipEntry &entry, const TBytes &central, std::uint32_t compressedSize,
                    std::uint64_t limit)
{
    // The header must fit before limit; subtracting after checking localOffset ≤ limit cannot
    // wrap.
    if (entry.localOffset > limit || limit - entry.localOffset < cLocalHeaderSize)
        throw EZipError(EntryFault(entry.name, "local header offset points outside the archive's entries"));
    const TBytes header = file.readAt(entry.localOffset, cLocalHeaderSize);
    if (GetLe32(header, 0) != cLocalHeaderSignature)
        throw EZipError(EntryFault(entry.name, "no local header at its offset"));
    const std::uint64_t nameLength = GetLe16(header, cLocalNameLengthField);
    // The local name and extra lengths are used, not the central ones, because the data starts
    // after the local header's own fields.
    entry.dataOffset = entry.localOffset + cLocalHeaderSize + nameLength + GetLe16(header, cLocalExtraLengthField);
    // The central record's compressed size is used, since a local header may defer the sizes to a
    // data descriptor.
    entry.endOffset = entry.dataOffset + compressedSize;
    if (entry.endOffset > limit)
        throw EZipError(EntryFault(entry.name, "data reaches past the start of the central directory"));
    const TBytes localName = file.readAt(entry.localOffset + cLocalHeaderSize, nameLength);
    // Bytes against chars: a name's letters past ASCII would differ in sign.
    if (!std::equal(localName.begin(), localName.end(), entry.name.begin(), entry.name.end(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        throw EZipError(EntryFault(entry.name, "local header names a different entry"));
    if (GetLe16(header, cLocalMethodField) != entry.method)
        throw EZipError(EntryFault(entry.name, "local header gives a different compression method"));
    // The descriptor is counted into endOffset, so overlap checks and copying cover it.
    if (GetLe16(header, cLocalFlagsField) & cFlagDataDescriptor)
        entry.endOffset += DataDescriptorSize(file, entry, central, limit);
}

// It takes a copy, so the sort leaves the layout's central directory order unchanged.
void CheckNoOverlap(std::vector<TZipEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const TZipEntry &a, const TZipEntry &b) { return a.localOffset < b.localOffset; });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const TZipEntry &before = entries[i - 1];
        // After sorting, only neighbours need comparing. Two records that point to the same header
        // also fail here, because every endOffset lies past its localOffset.
        if (entries[i].localOffset < before.endOffset)
            throw EZipError(EntryFault(entries[i].name, "overlaps entry \"" + PrintableName(before.name) + "\""));
    }
}

bool HasSigningBlock(TInputFile &file, const TZipLayout &layout)
{
    std::uint64_t entriesEnd = 0;
    for (const TZipEntry &entry : layout.entries)
        entriesEnd = std::max(entriesEnd, entry.endOffset);
    // Every endOffset is at most centralOffset, so this cannot wrap. The gap must hold at least a
    // size field and the magic; with no entries, the gap is the whole space before the directory.
    if (layout.centralOffset - entriesEnd < cSigningBlockTail)
        return false;
    const TBytes magic = file.readAt(layout.centralOffset - 16, 16);
    return std::memcmp(magic.data(), cSigningBlockMagic, 16) == 0;
}

} // namespace

TZipLayout ReadZipLayout(TInputFile &file)
{
    TZipLayout layout;
    const std::uint64_t endOffset = FindEndRecord(file, layout.endRecord);
    // The end record is checked before its offsets are trusted, so the directory read below is
    // known to lie inside the file.
    CheckEndRecord(file, layout.endRecord, endOffset);
    layout.centralOffset = GetLe32(layout.endRecord, cEndCentralOffsetField);
    layout.centralDirectory = file.readAt(layout.centralOffset, GetLe32(layout.endRecord, cEndCentralSizeField));

    // The count is checked both ways: too few records makes ReadCentralRecord throw, and leftover
    // bytes fail the test after the loop.
    const std::size_t count = GetLe16(layout.endRecord, cEndEntriesField);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TZipEntry entry;
        std::uint32_t compressedSize = 0;
        at = ReadCentralRecord(layout.centralDirectory, at, entry, compressedSize);
        ReadLocalEntry(file, entry, layout.centralDirectory, compressedSize, layout.centralOffset);
        layout.entries.push_back(std::move(entry));
    }
    if (at != layout.centralDirectory.size())
        throw EZipError("corrupt archive: the central directory holds more than the end record says");
    CheckNoOverlap(layout.entries);
    layout.hasSigningBlock = HasSigningBlock(file, layout);
    return layout;
}
