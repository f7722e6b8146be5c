#pragma once

// Reading an archive's structure for the aligner (the records themselves: uZipRecords.h). Only
// the classic 32-bit form on a single disk is read: zip64 archives are refused.

#include "uFileIo.h"
#include "uZipRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zipformat {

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
