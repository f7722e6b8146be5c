#include "uJpegEntropy.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr int FastBits = 11;

// A Huffman table in canonical form, with the codes of up to FastBits bits in a lookup, and
// another for the codes that fit there together with the extra bits their value announces:
// the low four bits of an AC value, a DC value whole.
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
                const int whole = length + (ac ? value & 15 : value);
                for (int fill = 0; fill < 1 << shift; ++fill) {
                    fFast[((code + i) << shift) | fill] = quint16(length << 8 | value);
                    if (whole <= FastBits)
                        fWhole[((code + i) << shift) | fill] = quint16(whole << 8 | value);
                }
            }
            code = (code + count) << 1;
            index += count;
        }
        return true;
    }

    // The value of the code at the top of the 16 bits `bits` and the length of the code with
    // its extra bits, when both are in the first FastBits; a length of 0 otherwise.
    std::pair<int, int> DecodeWhole(quint32 bits) const
    {
        const quint16 whole = fWhole[bits >> (16 - FastBits)];
        return {whole & 0xFF, whole >> 8};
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
    QByteArray fValues;
    std::array<quint16, 1 << FastBits> fFast{};
    std::array<quint16, 1 << FastBits> fWhole{};
    std::array<int, 17> fFirstCode{};
    std::array<int, 17> fFirstIndex{};
    std::array<int, 17> fLastCode{};
};

// The bits of one entropy-coded segment, its stuffed zeros taken out; it stops at a marker.
// The next bits wait at the top of a 64-bit buffer, topped up a byte at a time whenever fewer
// than the longest code and its extra bits (32) are left.
class TBitReader {
public:
    // `stuffed` is kept outside, so that the reader itself never escapes and its buffer can
    // stay in registers.
    TBitReader(const QByteArray &jpeg, qsizetype from, std::vector<qint64> &stuffed)
        : fData(reinterpret_cast<const uchar *>(jpeg.constData())), fSize(jpeg.size()), fPos(from), fStart(from),
          fStuffed(&stuffed)
    {
        stuffed.clear();
    }

    // Takes a code of `table` and the extra bits its value announces (its bits under `Mask`);
    // returns the value, or -1 when no code is there or the segment ends first.
    template <int Mask>
    int Coded(const THuffman &table)
    {
        if (fCount < 32)
            Fill();
        const quint32 top = quint32(fBits >> 48);
        if (const auto [value, whole] = table.DecodeWhole(top); whole > 0)
            return Take(whole) ? value : -1;
        const auto [value, length] = table.Decode(top);
        const int extra = value & Mask;
        if (length == 0 || extra > 16 || !Take(length))
            return -1;
        if (fCount < extra)
            Fill();
        return Take(extra) ? value : -1;
    }

    // Takes a DC code and the bits after it; returns the difference they code, -1 for none
    // with `failed` set when no code is there or the segment ends first.
    int Difference(const THuffman &table, bool &failed)
    {
        if (fCount < 32)
            Fill();
        const auto [size, length] = table.Decode(quint32(fBits >> 48));
        if (length == 0 || size > 16 || !Take(length)) {
            failed = true;
            return -1;
        }
        if (fCount < size)
            Fill();
        if (size == 0 || size > fCount) {
            failed = size > 0;
            return 0;
        }
        const int value = int(fBits >> (64 - size));
        Take(size);
        // The upper half of the values are positive, the lower half negative.
        return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
    }

    // Where the last byte that held a bit of a code ends.
    qsizetype SegmentEnd() const
    {
        const qint64 touched = (fBytes * 8 - fCount + 7) / 8;
        if (touched == 0)
            return fStart;
        // Each stuffed zero among the bytes touched adds one to their length in the file.
        const auto stuffed = std::lower_bound(fStuffed->begin(), fStuffed->end(), touched) - fStuffed->begin();
        return fStart + touched + stuffed;
    }

private:
    [[gnu::always_inline]] void Fill()
    {
        // Whole bytes at once while no 0xFF needs a look.
        if (fPos + 8 <= fSize) {
            quint64 word;
            std::memcpy(&word, fData + fPos, 8);
            const quint64 inverted = ~word;
            if (((inverted - 0x0101010101010101) & ~inverted & 0x8080808080808080) == 0) {
                const int bytes = (64 - fCount) / 8;
                fBits |= (qFromBigEndian(word) & ~quint64(0) << (64 - 8 * bytes)) >> fCount;
                fCount += 8 * bytes;
                fPos += bytes;
                fBytes += bytes;
                return;
            }
        }
        while (fCount <= 56 && fPos < fSize) {
            const uchar byte = fData[fPos];
            if (byte == 0xFF) {
                if (fPos + 1 >= fSize || fData[fPos + 1] != 0)
                    return;
                fStuffed->push_back(fBytes);
                fPos += 2;
            } else {
                ++fPos;
            }
            fBits |= quint64(byte) << (56 - fCount);
            fCount += 8;
            ++fBytes;
        }
    }

    bool Take(int count)
    {
        if (count > fCount)
            return false;
        fBits <<= count; // at most 16
        fCount -= count;
        return true;
    }

    const uchar *fData;
    qsizetype fSize;
    qsizetype fPos;
    qsizetype fStart;
    quint64 fBits = 0;            // the next fCount bits, from the top
    int fCount = 0;
    qint64 fBytes = 0;            // bytes of the segment put in the buffer, fCount bits of them not yet taken
    std::vector<qint64> *fStuffed; // which of them (counted from 0) had a stuffed zero after them
};

// Walks one block; its DC coefficient is the previous one of its component, `dc`, plus the
// difference coded.
inline bool WalkBlock(TBitReader &bits, const THuffman &dcTable, const THuffman &ac, int &dc)
{
    bool failed = false;
    dc += bits.Difference(dcTable, failed);
    if (failed)
        return false;
    for (int k = 1; k < 64;) {
        const int runSize = bits.Coded<0x0F>(ac);
        if (runSize < 0)
            return false;
        if ((runSize & 15) == 0) {
            if (runSize != 0xF0)
                return true; // end of block
            k += 16;
        } else {
            k += (runSize >> 4) + 1;
        }
    }
    return true;
}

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

struct TScanBlock {
    const THuffman *dc;
    const THuffman *ac;
    int component;  // in the scan
    int x, y;       // the block's place in its MCU
    int across, down; // the component's blocks in an MCU
};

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
    for (qint64 m = 0; m < mcus; ++m) {
        if (coding.restartInterval > 0 && m > 0 && m % coding.restartInterval == 0) {
            const qsizetype end = bits.SegmentEnd();
            walked.data.append(jpeg.constData() + start, end - start);
            const qsizetype marker = NextMarker(jpeg, end);
            const int expected = 0xD0 + int(m / coding.restartInterval - 1) % 8;
            if (marker < 0 || quint8(jpeg[marker + 1]) != expected)
                return std::nullopt;
            walked.data.append(jpeg.constData() + marker, 2);
            start = marker + 2;
            bits = TBitReader(jpeg, start, stuffed);
            predictions.fill(0);
        }
        const int mcuX = int(m % mcusAcross), mcuY = int(m / mcusAcross);
        for (const TScanBlock &block : mcu) {
            int &dc = predictions[size_t(block.component)];
            if (!WalkBlock(bits, *block.dc, *block.ac, dc))
                return std::nullopt;
            TDcPlane &plane = walked.dc[size_t(block.component)];
            const size_t x = size_t(mcuX * block.across + block.x), y = size_t(mcuY * block.down + block.y);
            plane.values[y * size_t(plane.stride) + x] = qint16(dc);
        }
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
