#include "uZipAligner.h"

#include <algorithm>
#include <iomanip>
#include <numeric>

using namespace zipformat;

namespace {

std::uint32_t Offset32(std::uint64_t offset)
{
    if (offset >= 0xFFFFFFFF)
        throw EZipError("the aligned archive would need zip64, which is not supported");
    return static_cast<std::uint32_t>(offset);
}

// A stored entry is moved into place by growing its local extra field with zero bytes, which
// readers skip; the extra field already there is kept, and the central directory's copy of the
// extra field is not touched. `header` is the local header with its name and extra field.
void PadExtraField(TBytes &header, std::uint64_t headerOffset, std::uint32_t alignment, const std::string &name)
{
    const std::uint64_t misalignment = (headerOffset + header.size()) % alignment;
    if (misalignment == 0)
        return;
    const std::size_t padding = alignment - misalignment;
    const std::size_t extraLength = GetLe16(header, cLocalExtraLengthField) + padding;
    if (extraLength > 0xFFFF)
        throw EZipError("entry \"" + PrintableName(name) + "\": its extra field has no room for the padding");
    PutLe16(header, cLocalExtraLengthField, static_cast<std::uint16_t>(extraLength));
    header.insert(header.end(), padding, 0);
}

// Entries keep their order in the file; whatever lay between them is left out.
void WriteRealigned(TInputFile &file, const TZipLayout &layout, std::uint32_t alignment, TPendingFile &out)
{
    std::vector<std::size_t> order(layout.entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return layout.entries[a].localOffset < layout.entries[b].localOffset;
    });
    TBytes central = layout.centralDirectory;
    for (const std::size_t index : order) {
        const TZipEntry &entry = layout.entries[index];
        PutLe32(central, entry.centralRecord + cCentralLocalOffsetField, Offset32(out.written()));
        TBytes header = file.readAt(entry.localOffset, entry.dataOffset - entry.localOffset);
        if (entry.isStored())
            PadExtraField(header, out.written(), alignment, entry.name);
        out.write(header);
        file.copyTo(entry.dataOffset, entry.endOffset - entry.dataOffset, out);
    }
    TBytes end = layout.endRecord;
    PutLe32(end, cEndCentralOffsetField, Offset32(out.written()));
    out.write(central);
    out.write(end);
    Offset32(out.written());
}

} // namespace

bool TAlignmentReport::isAligned() const
{
    return std::all_of(entries.begin(), entries.end(), [](const TEntryCheck &entry) { return entry.aligned; });
}

TAlignmentReport CheckAlignment(const TZipLayout &layout, std::uint32_t alignment)
{
    TAlignmentReport report{alignment, {}};
    for (const TZipEntry &entry : layout.entries) {
        const bool compressed = !entry.isStored();
        const bool aligned = compressed || entry.dataOffset % alignment == 0;
        report.entries.push_back({entry.name, entry.dataOffset, compressed, aligned});
    }
    return report;
}

TAlignmentReport CheckAlignment(const std::filesystem::path &archive, std::uint32_t alignment)
{
    TInputFile file(archive);
    return CheckAlignment(ReadZipLayout(file), alignment);
}

void WriteAligned(const std::filesystem::path &source, TPendingFile &out, std::uint32_t alignment)
{
    TInputFile file(source);
    const TZipLayout layout = ReadZipLayout(file);
    if (CheckAlignment(layout, alignment).isAligned()) {
        file.copyTo(0, file.size(), out);
        return;
    }
    // A signing block covers the entries' exact positions; realigning would leave it invalid
    // while the archive still claims to carry it, so such an archive must be aligned before it
    // is signed.
    if (layout.hasSigningBlock)
        throw EZipError("the archive is signed but not aligned; aligning it would break its signature. "
                        "Align the archive before signing it.");
    WriteRealigned(file, layout, alignment, out);
}

void PrintReport(std::ostream &out, const TAlignmentReport &report, bool verbose)
{
    const TEntryCheck *firstBad = nullptr;
    std::size_t badCount = 0;
    for (const TEntryCheck &entry : report.entries) {
        if (!entry.aligned && badCount++ == 0)
            firstBad = &entry;
        if (!verbose)
            continue;
        out << std::setw(10) << entry.dataOffset << ' ' << PrintableName(entry.name);
        if (entry.compressed)
            out << " (OK - compressed)\n";
        else if (entry.aligned)
            out << " (OK)\n";
        else
            out << " (BAD - " << entry.dataOffset % report.alignment << ")\n";
    }
    if (!firstBad) {
        // The signing step searches the output for this exact word; its spelling stays.
        out << "Verification succesful\n";
        return;
    }
    out << "Verification FAILED: entry \"" << PrintableName(firstBad->name) << "\" has its data at offset "
        << firstBad->dataOffset << ", not a multiple of " << report.alignment;
    if (badCount > 1)
        out << " (" << badCount << " entries are not aligned)";
    out << '\n';
}
