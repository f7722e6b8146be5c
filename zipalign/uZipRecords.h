#pragma once

// The zip records as they lie in a file, shared by the archive writer of the build and the
// aligner that reads and rewrites archives. Plain constants, so either side can use them.
//
// An archive is a run of entries, each a local header (fixed part, name, extra field) followed
// by the entry's data and, when flag bit 3 is set, a data descriptor; then the central
// directory, one record per entry pointing back at its local header; then the end record
// pointing at the central directory. All numbers are little-endian.

#include <cstddef>
#include <cstdint>

namespace zipformat {

constexpr std::uint32_t cLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t cCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t cEndRecordSignature = 0x06054b50;
constexpr std::uint32_t cZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t cDataDescriptorSignature = 0x08074b50;

constexpr std::size_t cLocalHeaderSize = 30;
constexpr std::size_t cCentralHeaderSize = 46;
constexpr std::size_t cEndRecordSize = 22;
constexpr std::size_t cZip64LocatorSize = 20;

// The local header and the central record describe an entry alike, from the version needed to
// the extra field's length; the description starts at 4 in the one and at 6 in the other.
constexpr std::size_t cLocalDescription = 4;
constexpr std::size_t cCentralDescription = 6;
// Fields within the description (16 or 32 bits, as their widths between them show).
constexpr std::size_t cVersionNeeded = 0;
constexpr std::size_t cFlags = 2;
constexpr std::size_t cMethod = 4;
constexpr std::size_t cTime = 6;
constexpr std::size_t cDate = 8;
constexpr std::size_t cCrc = 10;
constexpr std::size_t cCompressedSize = 14;
constexpr std::size_t cSize = 18;
constexpr std::size_t cNameLength = 22;
constexpr std::size_t cExtraLength = 24;

constexpr std::size_t cLocalFlagsField = cLocalDescription + cFlags;
constexpr std::size_t cLocalMethodField = cLocalDescription + cMethod;
constexpr std::size_t cLocalNameLengthField = cLocalDescription + cNameLength;
constexpr std::size_t cLocalExtraLengthField = cLocalDescription + cExtraLength;
static_assert(cLocalExtraLengthField + 2 == cLocalHeaderSize);

// Central record fields besides the description (version made by at 4).
constexpr std::size_t cCentralMadeByField = 4;
constexpr std::size_t cCentralMethodField = cCentralDescription + cMethod;
constexpr std::size_t cCentralCrcField = cCentralDescription + cCrc;
constexpr std::size_t cCentralCompressedSizeField = cCentralDescription + cCompressedSize;
constexpr std::size_t cCentralSizeField = cCentralDescription + cSize;
constexpr std::size_t cCentralNameLengthField = cCentralDescription + cNameLength;
constexpr std::size_t cCentralExtraLengthField = cCentralDescription + cExtraLength;
constexpr std::size_t cCentralCommentLengthField = 32;
constexpr std::size_t cCentralDiskField = 34;
constexpr std::size_t cCentralInternalAttributesField = 36;
constexpr std::size_t cCentralExternalAttributesField = 38;
constexpr std::size_t cCentralLocalOffsetField = 42;
static_assert(cCentralLocalOffsetField + 4 == cCentralHeaderSize);

// End record fields.
constexpr std::size_t cEndDiskField = 4;
constexpr std::size_t cEndCentralDiskField = 6;
constexpr std::size_t cEndDiskEntriesField = 8;
constexpr std::size_t cEndEntriesField = 10;
constexpr std::size_t cEndCentralSizeField = 12;
constexpr std::size_t cEndCentralOffsetField = 16;
constexpr std::size_t cEndCommentLengthField = 20;
static_assert(cEndCommentLengthField + 2 == cEndRecordSize);

// A data descriptor: CRC, compressed size and size, after an optional signature.
constexpr std::size_t cDataDescriptorSize = 12;

constexpr std::uint16_t cMethodStored = 0;
constexpr std::uint16_t cMethodDeflated = 8;
constexpr std::uint16_t cFlagDataDescriptor = 1 << 3;
constexpr std::uint16_t cFlagUtf8Names = 1 << 11;

// The extra field Android's tools pad a stored entry with: id, size, the alignment, then zero bytes.
constexpr std::uint16_t cAlignmentFieldId = 0xD935;
constexpr std::size_t cAlignmentFieldSize = 6;

} // namespace zipformat
