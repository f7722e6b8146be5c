#include "uJpegEntropy.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int FastBits = 11;
constexpr int GroupBits = 12;

// A Huffman table in canonical form, with the codes of up to FastBits bits in a lookup, and for
// AC codes another, of those that fit there together with the extra bits their value announces
// (its low four bits): how many bits they take and how far they move along the block.
class THuffman {
public:
    bool Build(const QByteArray &table, bool ac)
    {
        if (table.size() < 16)
            return false;
        const uchar *counts = reinterpret_cast<const uchar *>(table.constData());
        fValues = table.mid(16);
        int code = 0, index = 0;
        for (int length = 1; length <= 16; ++length) {
            const int count = counts[length - 1];
            if (index + count > fValues.size() || code + count > (1 << length))
                return false;
            fFirstCode[length] = code;
            fFirstIndex[length] = index;
            fLastCode[length] = count ? code + count - 1 : -1;
            for (int i = 0; length <= FastBits && i < count; ++i) {
                const int shift = FastBits - length;
                const quint8 value = quint8(fValues[index + i]);
                const int whole = length + (value & 15);
                for (int fill = 0; fill < 1 << shift; ++fill) {
                    fFast[((code + i) << shift) | fill] = quint16(length << 8 | value);
                    if (ac && whole <= FastBits)
                        fStep[((code + i) << shift) | fill] = quint16(whole << 8 | Advance(value));
                }
            }
            code = (code + count) << 1;
            index += count;
        }
        if (ac)
            BuildGroups();
        return true;
    }

    // For the AC codes that follow each other wholly within the GroupBits at the top of the 32
    // bits `bits`, up to the block's end if it is among them: the bits they take, how far they
    // move along the block all together and all but the last; 0 bits when not even one is there.
    struct TGroup {
        int bits, advance, beforeLast;
    };
    TGroup Group(quint32 bits) const
    {
        const quint32 group = fGroups[bits >> (32 - GroupBits)];
        return {int(group & 31), int(group >> 5 & 511), int(group >> 14)};
    }

    // How far an AC value moves along the block: past its run of zeros and its coefficient,
    // sixteen zeros for a run of them, past the end for the end of the block.
    static int Advance(int runSize)
    {
        if ((runSize & 15) != 0)
            return (runSize >> 4) + 1;
        return runSize == 0xF0 ? 16 : 64;
    }

    // For the AC code at the top of the 16 bits `bits`: the bits it takes with its extra bits and
    // how far it moves along the block, when both are in the first FastBits; 0 bits otherwise.
    std::pair<int, int> Step(quint32 bits) const
    {
        const quint16 step = fStep[bits >> (16 - FastBits)];
        return {step >> 8, step & 0xFF};
    }

    // The value of the code at the top of the 16 bits `bits`, and its length; a length of 0
    // when no code of this table is there.
    std::pair<int, int> Decode(quint32 bits) const
    {
        const quint16 fast = fFast[bits >> (16 - FastBits)];
        if (fast != 0)
            return {fast & 0xFF, fast >> 8};
        for (int length = FastBits + 1; length <= 16; ++length) {
            const int code = int(bits >> (16 - length));
            if (code <= fLastCode[length])
                return {quint8(fValues[fFirstIndex[length] + code - fFirstCode[length]]), length};
        }
        return {0, 0};
    }

private:
    void BuildGroups()
    {
        fGroups.resize(size_t(1) << GroupBits);
        for (quint32 pattern = 0; pattern < fGroups.size(); ++pattern) {
            int used = 0, advance = 0, beforeLast = 0;
            while (used < GroupBits) {
                const quint32 top = (pattern << (16 - GroupBits + used)) & 0xFFFF;
                const auto [whole, step] = Step(top);
                if (whole == 0 || used + whole > GroupBits)
                    break;
                used += whole;
                beforeLast = advance;
                advance += step;
                if (step == 64)
                    break; // the end of the block
            }
            fGroups[pattern] = quint32(used) | quint32(advance) << 5 | quint32(beforeLast) << 14;
        }
    }

    QByteArray fValues;
    std::vector<quint32> fGroups;
    std::array<quint16, 1 << FastBits> fFast{};
    std::array<quint16, 1 << FastBits> fStep{};
    std::array<int, 17> fFirstCode{};
    std::array<int, 17> fFirstIndex{};
    std::array<int, 17> fLastCode{};
};

// Where the bits of an entropy-coded segment stand: the next bits wait at the top of a 64-bit
// buffer, topped up whenever fewer than the longest code and its extra bits (32) are left.
struct TBits {
    quint64 buffer = 0; // the next `count` bits, from the top
    int count = 0;
    qsizetype pos = 0;  // the next byte of the file
    qint64 bytes = 0;   // bytes of the segment put in the buffer so far
};

struct TSegment {
    const uchar *data;
    qsizetype size;
    std::vector<qint64> *stuffed; // which bytes (counted from 0) had a stuffed zero after them
};

// Tops the buffer up a byte at a time, taking out stuffed zeros, as far as the segment goes.
// Given and returning the bits by value, so that the walk's own copy never has its address
// taken and stays in registers.
[[gnu::noinline]] TBits FillSlowly(TBits bits, const TSegment &segment)
{
    while (bits.count <= 56 && bits.pos < segment.size) {
        const uchar byte = segment.data[bits.pos];
        if (byte == 0xFF) {
            if (bits.pos + 1 >= segment.size || segment.data[bits.pos + 1] != 0)
                break; // a marker ends the segment
            segment.stuffed->push_back(bits.bytes);
            bits.pos += 2;
        } else {
            ++bits.pos;
        }
        bits.buffer |= quint64(byte) << (56 - bits.count);
        bits.count += 8;
        ++bits.bytes;
    }
    return bits;
}

// Whole bytes at once while no 0xFF needs a look.
[[gnu::always_inline]] inline void Fill(TBits &bits, const TSegment &segment)
{
    if (bits.pos + 8 <= segment.size) {
        quint64 word;
        std::memcpy(&word, segment.data + bits.pos, 8);
        const quint64 inverted = ~word;
        if (((inverted - 0x0101010101010101) & ~inverted & 0x8080808080808080) == 0) {
            const int bytes = (64 - bits.count) / 8;
            bits.buffer |= (qFromBigEndian(word) & ~quint64(0) << (64 - 8 * bytes)) >> bits.count;
            bits.count += 8 * bytes;
            bits.pos += bytes;
            bits.bytes += bytes;
            return;
        }
    }
    bits = FillSlowly(bits, segment);
}

[[gnu::always_inline]] inline bool Take(TBits &bits, int count)
{
    if (count > bits.count)
        return false;
    bits.buffer <<= count; // at most 16
    bits.count -= count;
    return true;
}

// Takes an AC code and the extra bits its value announces (its low four bits); returns how far
// it moves along the block, or -1 when no code is there or the segment ends first. The caller
// has topped the buffer up.
[[gnu::always_inline]] inline int AcStep(TBits &bits, const TSegment &segment, const THuffman &table)
{
    const quint32 top = quint32(bits.buffer >> 48);
    if (const auto [whole, advance] = table.Step(top); whole > 0)
        return Take(bits, whole) ? advance : -1;
    const auto [value, length] = table.Decode(top);
    if (length == 0 || !Take(bits, length))
        return -1;
    if (bits.count < (value & 15))
        Fill(bits, segment);
    return Take(bits, value & 15) ? THuffman::Advance(value) : -1;
}

// Takes a DC code and the bits after it; adds the difference they code to `dc`. False when no
// code is there or the segment ends first.
[[gnu::always_inline]] inline bool AddDifference(TBits &bits, const TSegment &segment, const THuffman &table, int &dc)
{
    if (bits.count < 32)
        Fill(bits, segment);
    const auto [size, length] = table.Decode(quint32(bits.buffer >> 48));
    if (length == 0 || size > 16 || !Take(bits, length))
        return false;
    if (size == 0)
        return true;
    if (bits.count < size)
        Fill(bits, segment);
    if (size > bits.count)
        return false;
    const int value = int(bits.buffer >> (64 - size));
    Take(bits, size);
    // The upper half of the values are positive, the lower half negative.
    dc += value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
    return true;
}

// Walks one block; its DC coefficient is the previous one of its component, `dc`, plus the
// difference coded.
[[gnu::always_inline]] inline bool WalkBlock(TBits &bits, const TSegment &segment, const THuffman &dcTable,
                                             const THuffman &ac, int &dc)
{
    if (!AddDifference(bits, segment, dcTable, dc))
        return false;
    for (int k = 1; k < 64;) {
        if (bits.count < 32)
            Fill(bits, segment);
        // Several codes at once while all but the last stay inside the block.
        if (const THuffman::TGroup group = ac.Group(quint32(bits.buffer >> 32));
            group.bits > 0 && k + group.beforeLast < 64) {
            if (!Take(bits, group.bits))
                return false;
            k += group.advance;
            continue;
        }
        const int advance = AcStep(bits, segment, ac);
        if (advance < 0)
            return false;
        k += advance;
    }
    return true;
}

struct TScanBlock {
    const THuffman *dc;
    const THuffman *ac;
    int component;    // in the scan
    int x, y;         // the block's place in its MCU
    int across, down; // the component's blocks in an MCU
};

// The bits of one entropy-coded segment, its stuffed zeros taken out; it stops at a marker.
class TBitReader {
public:
    TBitReader(const QByteArray &jpeg, qsizetype from, std::vector<qint64> &stuffed)
        : fSegment{reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), &stuffed}, fStart(from)
    {
        stuffed.clear();
        fBits.pos = from;
    }

    // Walks the MCUs `first` to `last` (not included), handing each block's DC coefficient to
    // `store`; false when a block does not walk.
    template <typename Store>
    bool Walk(qint64 first, qint64 last, const std::vector<TScanBlock> &mcu, std::array<int, 4> &predictions, Store &&store)
    {
        TBits bits = fBits;
        bool walked = true;
        for (qint64 m = first; m < last && walked; ++m) {
            for (const TScanBlock &block : mcu) {
                int &dc = predictions[size_t(block.component)];
                if (!WalkBlock(bits, fSegment, *block.dc, *block.ac, dc)) {
                    walked = false;
                    break;
                }
                store(m, block, dc);
            }
        }
        fBits = bits;
        return walked;
    }

    // Where the last byte that held a bit of a code ends.
    qsizetype SegmentEnd() const
    {
        const qint64 touched = (fBits.bytes * 8 - fBits.count + 7) / 8;
        if (touched == 0)
            return fStart;
        // Each stuffed zero among the bytes touched adds one to their length in the file.
        const std::vector<qint64> &stuffed = *fSegment.stuffed;
        return fStart + touched + (std::lower_bound(stuffed.begin(), stuffed.end(), touched) - stuffed.begin());
    }

private:
    TSegment fSegment;
    qsizetype fStart;
    TBits fBits;
};

// Where the next marker's 0xFF starts, fill bytes passed over; -1 when none follows.
qsizetype NextMarker(const QByteArray &jpeg, qsizetype at)
{
    for (; at + 1 < jpeg.size(); ++at)
        if (quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0 && quint8(jpeg[at + 1]) != 0xFF)
            return at;
    return -1;
}

bool IsRestart(quint8 marker) { return marker >= 0xD0 && marker <= 0xD7; }

int CeilDiv(qint64 a, qint64 b) { return int((a + b - 1) / b); }

} // namespace

bool TJpegCoding::TakeHuffmanTables(const QByteArray &payload)
{
    for (qsizetype at = 0; at < payload.size();) {
        const int kind = quint8(payload[at]) >> 4, slot = quint8(payload[at]) & 15;
        if (kind > 1 || slot > 3 || at + 17 > payload.size())
            return false;
        int values = 0;
        for (int i = 1; i <= 16; ++i)
            values += quint8(payload[at + i]);
        if (at + 17 + values > payload.size())
            return false;
        tables[kind * 4 + slot] = payload.mid(at + 1, 16 + values);
        at += 17 + values;
    }
    return true;
}

bool TJpegCoding::TakeFrame(const QByteArray &payload)
{
    if (payload.size() < 6)
        return false;
    const int count = quint8(payload[5]);
    if (payload.size() < 6 + 3 * count)
        return false;
    height = qFromBigEndian<quint16>(payload.constData() + 1);
    width = qFromBigEndian<quint16>(payload.constData() + 3);
    components.clear();
    for (int i = 0; i < count; ++i) {
        const int factors = quint8(payload[6 + 3 * i + 1]);
        if ((factors >> 4) < 1 || (factors >> 4) > 4 || (factors & 15) < 1 || (factors & 15) > 4)
            return false;
        components.push_back({quint8(payload[6 + 3 * i]), factors >> 4, factors & 15, quint8(payload[6 + 3 * i + 2]) & 3});
    }
    return true;
}

std::optional<TWalkedScan> WalkSequentialScan(const QByteArray &jpeg, qsizetype from, const QByteArray &sos,
                                              const TJpegCoding &coding)
{
    const int count = sos.isEmpty() ? 0 : quint8(sos[0]);
    if (count < 1 || count > 4 || sos.size() < 1 + 2 * count + 3 || coding.width == 0 || coding.height == 0 ||
        coding.components.empty())
        return std::nullopt;
    if (sos[1 + 2 * count] != 0 || quint8(sos[2 + 2 * count]) != 63 || sos[3 + 2 * count] != 0)
        return std::nullopt; // not a sequential scan
    int hMax = 1, vMax = 1;
    for (const TJpegComponent &c : coding.components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    std::array<THuffman, 8> tables;
    std::vector<TScanBlock> mcu;
    TWalkedScan walked{{}, 0, {}};
    const TJpegComponent *single = nullptr;
    for (int i = 0; i < count; ++i) {
        const int id = quint8(sos[1 + 2 * i]), dc = quint8(sos[2 + 2 * i]) >> 4, ac = 4 + (quint8(sos[2 + 2 * i]) & 15);
        const auto component = std::find_if(coding.components.begin(), coding.components.end(),
                                            [id](const TJpegComponent &c) { return c.id == id; });
        if (component == coding.components.end() || dc > 3 || ac > 7 || !tables[dc].Build(coding.tables[dc], false) ||
            !tables[ac].Build(coding.tables[ac], true))
            return std::nullopt;
        single = &*component;
        // A scan of one component codes its blocks one at a time; an interleaved one h x v of each.
        const int across = count == 1 ? 1 : component->h, down = count == 1 ? 1 : component->v;
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x)
                mcu.push_back({&tables[dc], &tables[ac], i, x, y, across, down});
        walked.dc.push_back({id, 0, {}});
    }
    // MCUs across and down: blocks of the one component, or groups of each component's blocks.
    const int mcusAcross = count == 1 ? CeilDiv(CeilDiv(qint64(coding.width) * single->h, hMax), 8)
                                      : CeilDiv(coding.width, 8 * hMax);
    const int mcusDown = count == 1 ? CeilDiv(CeilDiv(qint64(coding.height) * single->v, vMax), 8)
                                    : CeilDiv(coding.height, 8 * vMax);
    const qint64 mcus = qint64(mcusAcross) * mcusDown;
    for (TDcPlane &plane : walked.dc) {
        const TJpegComponent &c = *std::find_if(coding.components.begin(), coding.components.end(),
                                                [&](const TJpegComponent &k) { return k.id == plane.componentId; });
        plane.stride = count == 1 ? mcusAcross : mcusAcross * c.h;
        plane.values.resize(size_t(plane.stride) * size_t(count == 1 ? mcusDown : mcusDown * c.v));
    }
    std::array<int, 4> predictions{};

    walked.data.reserve(jpeg.size() - from);
    qsizetype start = from;
    std::vector<qint64> stuffed;
    TBitReader bits(jpeg, start, stuffed);
    qint64 placed = -1;
    size_t mcuX = 0, mcuY = 0;
    const auto store = [&](qint64 m, const TScanBlock &block, int dc) {
        if (m != placed) { // once an MCU, not once a block
            placed = m;
            mcuX = size_t(m % mcusAcross);
            mcuY = size_t(m / mcusAcross);
        }
        TDcPlane &plane = walked.dc[size_t(block.component)];
        const size_t x = mcuX * size_t(block.across) + size_t(block.x), y = mcuY * size_t(block.down) + size_t(block.y);
        plane.values[y * size_t(plane.stride) + x] = qint16(dc);
    };
    // One segment at a time: the whole scan, or the MCUs between two restart markers.
    const qint64 interval = coding.restartInterval > 0 ? coding.restartInterval : mcus;
    for (qint64 first = 0; first < mcus; first += interval) {
        if (first > 0) {
            const qsizetype end = bits.SegmentEnd();
            walked.data.append(jpeg.constData() + start, end - start);
            const qsizetype marker = NextMarker(jpeg, end);
            const int expected = 0xD0 + int(first / interval - 1) % 8;
            if (marker < 0 || quint8(jpeg[marker + 1]) != expected)
                return std::nullopt;
            walked.data.append(jpeg.constData() + marker, 2);
            start = marker + 2;
            bits = TBitReader(jpeg, start, stuffed);
            predictions.fill(0);
        }
        if (!bits.Walk(first, std::min(mcus, first + interval), mcu, predictions, store))
            return std::nullopt;
    }
    const qsizetype end = bits.SegmentEnd();
    walked.data.append(jpeg.constData() + start, end - start);
    // A restart marker after the last block starts nothing; it goes with whatever surrounds it.
    qsizetype next = NextMarker(jpeg, end);
    while (next >= 0 && IsRestart(quint8(jpeg[next + 1])))
        next = NextMarker(jpeg, next + 2);
    if (next < 0)
        return std::nullopt;
    walked.next = next;
    return walked;
}
