#pragma once

// Aligning an archive's stored entries and checking that alignment. Stored data is what a
// reader maps straight from the file, so it must start at a multiple of the alignment;
// compressed data is always copied out and needs none.

#include "uFileIo.h"
#include "uZipFormat.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Where one entry's data starts, and whether that start is acceptable.
struct TEntryCheck {
    std::string name;
    std::uint64_t dataOffset = 0;
    bool compressed = false;
    bool aligned = true;
};

// The alignment check of a whole archive, entry by entry in central directory order.
struct TAlignmentReport {
    std::uint32_t alignment = 1;
    std::vector<TEntryCheck> entries;

    bool isAligned() const;
};

TAlignmentReport CheckAlignment(const TZipLayout &layout, std::uint32_t alignment);

// Reads and checks the archive at `archive`; raises EZipError when its structure is broken.
TAlignmentReport CheckAlignment(const std::filesystem::path &archive, std::uint32_t alignment);

// Writes the aligned copy of `source` to `out`. An archive that is already aligned is copied
// byte for byte, so anything between its entries and its central directory (a package signing
// block above all) survives. Otherwise each stored entry's local extra field is padded; an
// archive with a signing block is then refused, because moving its entries breaks that block.
void WriteAligned(const std::filesystem::path &source, TPendingFile &out, std::uint32_t alignment);

// With `verbose` one line per entry; always the verification line last.
void PrintReport(std::ostream &out, const TAlignmentReport &report, bool verbose);
