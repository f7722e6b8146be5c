#pragma once

// The zip records the aligner reads and rewrites. An archive is a run of entries, each a local
// header (fixed part, name, extra field) followed by the entry's data and, when flag bit 3 is
// set, a data descriptor; then the central directory, one record per entry pointing back at its
// local header; then the end record pointing at the central directory. Only the classic 32-bit
// form on a single disk is read: zip64 archives are refused.

#include "uFileIo.h"

#include <cstdint>
#include <string>
#include <vector>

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

constexpr std::size_t cLocalExtraLengthField = 28;    // within the local header
constexpr std::size_t cCentralLocalOffsetField = 42;  // within a central directory record
constexpr std::size_t cEndCentralOffsetField = 16;    // within the end record

constexpr std::uint16_t cMethodStored = 0;

std::uint16_t GetLe16(const TBytes &bytes, std::size_t at);
std::uint32_t GetLe32(const TBytes &bytes, std::size_t at);
void PutLe16(TBytes &bytes, std::size_t at, std::uint16_t value);
void PutLe32(TBytes &bytes, std::size_t at, std::uint32_t value);

// An entry name fit for a message: control characters from a hostile archive become "?".
std::string PrintableName(std::string name);

} // namespace zipformat

// One entry, where its pieces lie in the file.
struct TZipEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint64_t localOffset = 0;    // local header
    std::uint64_t dataOffset = 0;     // first byte of the entry's data
    std::uint64_t endOffset = 0;      // just past the data and its data descriptor
    std::size_t centralRecord = 0;    // where its record starts within the central directory

    bool isStored() const { return method == zipformat::cMethodStored; }
};

// The checked structure of a whole archive. Every offset in it lies inside the file, no two
// entries overlap, and every entry lies before the central directory.
struct TZipLayout {
    std::vector<TZipEntry> entries;   // central directory order
    TBytes centralDirectory;          // raw records
    TBytes endRecord;                 // raw, comment included
    std::uint64_t centralOffset = 0;
    bool hasSigningBlock = false;     // a package signing block lies just before the directory
};

// Reads and checks the archive's structure; raises EZipError naming the first fault found.
TZipLayout ReadZipLayout(TInputFile &file);
