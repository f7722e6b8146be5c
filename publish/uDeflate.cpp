#include "uDeflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <zlib.h>

static_assert(std::endian::native == std::endian::little, "the bit buffer is stored as it lies in memory");

namespace {

// Tables fitted to 128 Ki tokens at a time: on photographs that takes less room than zlib's
// 32 Ki (fewer tables to store), on drawings as little.
constexpr std::size_t BlockTokens = std::size_t(1) << 17;
constexpr std::size_t OutputPiece = 1 << 20;
constexpr int EndOfBlock = 256;
constexpr int LiteralSymbols = 286;
constexpr int MinRun = 3, MaxRun = 258;

// Length symbols 257..285: the first length of each and its count of extra bits.
constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which a block header lists the code lengths of its code-length alphabet.
constexpr std::array<int, 19> CodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct TLengthTable {
    std::array<std::uint8_t, MaxRun + 1> symbol{}; // minus 257
    TLengthTable()
    {
        for (int s = 0; s < 29; ++s)
            for (int length = LengthBase[size_t(s)]; length < (s == 28 ? 259 : LengthBase[size_t(s) + 1]); ++length)
                symbol[size_t(length)] = std::uint8_t(s);
    }
};
const TLengthTable Lengths;

// Whether a run starts at any of at[0] to at[7] (a byte equal to the one before it and the two
// after it), looked at as whole words: a zero byte in the differences of neighbours marks one.
bool AnyRunStarts(const std::uint8_t *at)
{
    std::uint64_t a, b, c, d;
    std::memcpy(&a, at - 1, 8);
    std::memcpy(&b, at, 8);
    std::memcpy(&c, at + 1, 8);
    std::memcpy(&d, at + 2, 8);
    const std::uint64_t x = (a ^ b) | (b ^ c) | (c ^ d);
    return ((x - 0x0101010101010101) & ~x & 0x8080808080808080) != 0;
}

// Code lengths of at most `limit` bits for the symbols' counts: a Huffman code, its deepest
// codes shortened and the rest lengthened until the lengths fit again (Kraft's sum stays 1).
std::vector<std::uint8_t> CodeLengths(const std::vector<std::uint32_t> &counts, int limit)
{
    std::vector<std::uint8_t> lengths(counts.size(), 0);
    std::vector<int> used;
    for (std::size_t s = 0; s < counts.size(); ++s)
        if (counts[s] > 0)
            used.push_back(int(s));
    if (used.size() == 1)
        lengths[size_t(used[0])] = 1;
    if (used.size() <= 1)
        return lengths;
    std::sort(used.begin(), used.end(), [&](int a, int b) { return counts[size_t(a)] < counts[size_t(b)]; });
    // Two queues, leaves and merged nodes, both in rising weight: the classic linear build.
    const std::size_t n = used.size();
    std::vector<std::uint64_t> weight(2 * n);
    std::vector<int> parent(2 * n, -1);
    for (std::size_t i = 0; i < n; ++i)
        weight[i] = counts[size_t(used[i])];
    std::size_t leaf = 0, merged = n, next = n;
    const auto take = [&] { return leaf < n && (merged >= next || weight[leaf] <= weight[merged]) ? leaf++ : merged++; };
    while (next < 2 * n - 1) {
        const std::size_t a = take(), b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = int(next);
        ++next;
    }
    std::vector<int> depth(2 * n - 1, 0);
    std::vector<int> perLength(size_t(limit) + 1, 0);
    for (std::size_t i = 2 * n - 2; i-- > 0;)
        depth[i] = depth[size_t(parent[i])] + 1;
    for (std::size_t i = 0; i < n; ++i)
        ++perLength[size_t(std::min(depth[i], limit))];
    // Kraft's sum over the clamped lengths, in units of 2^-limit; lengthen codes until it fits.
    std::uint64_t kraft = 0;
    for (int l = 1; l <= limit; ++l)
        kraft += std::uint64_t(perLength[size_t(l)]) << (limit - l);
    while (kraft > (std::uint64_t(1) << limit)) {
        --perLength[size_t(limit)];
        for (int l = limit - 1; l > 0; --l)
            if (perLength[size_t(l)] > 0) {
                --perLength[size_t(l)];
                perLength[size_t(l) + 1] += 2;
                break;
            }
        --kraft;
    }
    // The rarest symbols get the longest codes.
    std::size_t i = 0;
    for (int l = limit; l > 0; --l)
        for (int k = 0; k < perLength[size_t(l)]; ++k)
            lengths[size_t(used[i++])] = std::uint8_t(l);
    return lengths;
}

// Canonical codes for the lengths, bit-reversed as deflate sends them.
std::vector<std::uint16_t> Codes(const std::vector<std::uint8_t> &lengths)
{
    std::array<int, 16> count{}, next{};
    for (std::uint8_t l : lengths)
        ++count[l];
    count[0] = 0;
    for (int l = 1, code = 0; l < 16; ++l) {
        code = (code + count[size_t(l) - 1]) << 1;
        next[size_t(l)] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int l = lengths[s];
        if (l == 0)
            continue;
        int code = next[size_t(l)]++, reversed = 0;
        for (int b = 0; b < l; ++b, code >>= 1)
            reversed = reversed << 1 | (code & 1);
        codes[s] = std::uint16_t(reversed);
    }
    return codes;
}

} // namespace

TRunLengthDeflater::TRunLengthDeflater(std::function<bool(const QByteArray &)> sink)
    : fSink(std::move(sink)), fTokens(BlockTokens), fLiteralCounts(LiteralSymbols, 0), fByteCounts(4 * 256, 0), fOut(OutputPiece + 4096)
{
    fOut[0] = 0x78; // deflate, 32 KiB window, the fastest level
    fOut[1] = 0x01;
    fOutSize = 2;
}

bool TRunLengthDeflater::add(const std::uint8_t *data, std::size_t size)
{
    fAdler = std::uint32_t(adler32_z(fAdler, data, size));
    // The state lives in locals while the loop runs: stores through the token and count arrays
    // would otherwise make the compiler reload every member after each one.
    std::uint16_t *tokens = fTokens.data();
    std::uint32_t *counts = fLiteralCounts.data();
    std::uint32_t *bytes = fByteCounts.data();
    std::size_t count = fTokenCount;
    int previous = fPrevious;
    for (std::size_t i = 0; i < size && !fFailed;) {
        // A token takes at least one byte, so the block cannot fill before `end`.
        const std::size_t end = i + std::min(size - i, BlockTokens - count);
        while (i < end) {
            // Eight literals at a time while no run starts among them.
            if (i >= 1 && i + 8 <= end && i + 10 <= size && !AnyRunStarts(data + i)) {
                for (int k = 0; k < 8; ++k) {
                    ++bytes[(count & 3) << 8 | data[i]];
                    tokens[count++] = data[i++];
                }
                previous = data[i - 1];
                continue;
            }
            const std::uint8_t byte = data[i];
            if (byte == previous && i + MinRun <= size && data[i + 1] == byte && data[i + 2] == byte) {
                const std::size_t most = std::min<std::size_t>(MaxRun, size - i);
                std::size_t run = MinRun;
                while (run < most && data[i + run] == byte)
                    ++run;
                tokens[count++] = std::uint16_t(256 + run);
                ++counts[257 + Lengths.symbol[run]];
                i += run;
            } else {
                ++bytes[(count & 3) << 8 | byte];
                tokens[count++] = byte;
                previous = byte;
                ++i;
            }
        }
        if (count == BlockTokens) {
            fTokenCount = count;
            flushBlock(false);
            count = 0;
        }
    }
    fTokenCount = count;
    fPrevious = previous;
    return !fFailed;
}

bool TRunLengthDeflater::finish()
{
    flushBlock(true);
    flushBytes(true); // the last byte is padded with zero bits
    for (const int shift : {24, 16, 8, 0})
        fOut[fOutSize++] = std::uint8_t(fAdler >> shift);
    if (!fFailed)
        fFailed = !fSink(QByteArray(reinterpret_cast<const char *>(fOut.data()), qsizetype(fOutSize)));
    fOutSize = 0;
    return !fFailed;
}

// Whole 32-bit words go out as soon as they are complete; the buffer always has room for one.
inline void TRunLengthDeflater::put(std::uint64_t value, int bits)
{
    fBits |= value << fBitCount;
    fBitCount += bits;
    if (fBitCount >= 32) {
        const std::uint32_t word = std::uint32_t(fBits);
        for (int b = 0; b < 4; ++b)
            fOut[fOutSize + size_t(b)] = std::uint8_t(word >> (8 * b));
        fOutSize += 4;
        fBits >>= 32;
        fBitCount -= 32;
    }
}

void TRunLengthDeflater::flushBytes(bool all)
{
    for (; fBitCount >= 8 || (all && fBitCount > 0); fBitCount = std::max(fBitCount - 8, 0), fBits >>= 8)
        fOut[fOutSize++] = std::uint8_t(fBits);
    if (fOutSize >= OutputPiece && !fFailed) {
        fFailed = !fSink(QByteArray(reinterpret_cast<const char *>(fOut.data()), qsizetype(fOutSize)));
        fOutSize = 0;
    }
}

void TRunLengthDeflater::flushBlock(bool last)
{
    for (std::size_t b = 0; b < fByteCounts.size(); ++b)
        fLiteralCounts[b & 255] += fByteCounts[b];
    std::fill(fByteCounts.begin(), fByteCounts.end(), 0);
    ++fLiteralCounts[EndOfBlock];
    const std::vector<std::uint8_t> literalLengths = CodeLengths(fLiteralCounts, 15);
    // Matches are all one byte back: one distance code, one bit long.
    const std::vector<std::uint8_t> distanceLengths = {1};
    const std::vector<std::uint16_t> literalCodes = Codes(literalLengths);

    int literals = LiteralSymbols;
    while (literals > 257 && literalLengths[size_t(literals) - 1] == 0)
        --literals;
    // The code lengths of both alphabets, run-length coded with symbols 16 (repeat the last
    // length 3 to 6 times), 17 (3 to 10 zeros) and 18 (11 to 138 zeros).
    std::vector<std::uint8_t> all(literalLengths.begin(), literalLengths.begin() + literals);
    all.insert(all.end(), distanceLengths.begin(), distanceLengths.end());
    std::vector<std::pair<int, int>> lengthTokens; // symbol, extra value
    for (std::size_t i = 0; i < all.size();) {
        std::size_t run = 1;
        while (i + run < all.size() && all[i + run] == all[i])
            ++run;
        const int value = all[i];
        std::size_t left = run;
        if (value == 0) {
            for (; left >= 11; left -= std::min<std::size_t>(left, 138))
                lengthTokens.emplace_back(18, int(std::min<std::size_t>(left, 138) - 11));
            if (left >= 3) {
                lengthTokens.emplace_back(17, int(left - 3));
                left = 0;
            }
        } else {
            lengthTokens.emplace_back(value, 0);
            for (--left; left >= 3; left -= std::min<std::size_t>(left, 6))
                lengthTokens.emplace_back(16, int(std::min<std::size_t>(left, 6) - 3));
        }
        for (; left > 0; --left)
            lengthTokens.emplace_back(value, 0);
        i += run;
    }
    std::vector<std::uint32_t> lengthCounts(19, 0);
    for (const auto &[symbol, extra] : lengthTokens)
        ++lengthCounts[size_t(symbol)];
    const std::vector<std::uint8_t> lengthLengths = CodeLengths(lengthCounts, 7);
    const std::vector<std::uint16_t> lengthCodes = Codes(lengthLengths);
    int lengthSymbols = 19;
    while (lengthSymbols > 4 && lengthLengths[size_t(CodeLengthOrder[size_t(lengthSymbols) - 1])] == 0)
        --lengthSymbols;

    put(last ? 1 : 0, 1);
    put(2, 2); // dynamic Huffman codes
    put(std::uint32_t(literals - 257), 5);
    put(std::uint32_t(distanceLengths.size() - 1), 5);
    put(std::uint32_t(lengthSymbols - 4), 4);
    for (int i = 0; i < lengthSymbols; ++i)
        put(lengthLengths[size_t(CodeLengthOrder[size_t(i)])], 3);
    for (const auto &[symbol, extra] : lengthTokens) {
        put(lengthCodes[size_t(symbol)], lengthLengths[size_t(symbol)]);
        if (symbol >= 16)
            put(std::uint32_t(extra), symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }
    // Each token's whole code (for a run: length code, extra bits and the distance bit) in one word.
    std::array<std::uint32_t, 256 + MaxRun + 1> code{};
    std::array<std::uint8_t, 256 + MaxRun + 1> bits{};
    for (int t = 0; t < 256; ++t) {
        code[size_t(t)] = literalCodes[size_t(t)];
        bits[size_t(t)] = literalLengths[size_t(t)];
    }
    for (int run = MinRun; run <= MaxRun; ++run) {
        const int symbol = Lengths.symbol[size_t(run)], length = literalLengths[size_t(257 + symbol)];
        code[size_t(256 + run)] = literalCodes[size_t(257 + symbol)] | std::uint32_t(run - LengthBase[size_t(symbol)]) << length;
        bits[size_t(256 + run)] = std::uint8_t(length + LengthExtra[size_t(symbol)] + 1); // the distance code is 0
    }
    // Tokens go out a piece of the output buffer at a time, the bit buffer in locals, two tokens
    // (at most 42 bits) between stores of the whole buffer, which need no test for being full.
    const std::uint16_t *tokens = fTokens.data();
    const std::size_t total = fTokenCount;
    for (std::size_t t = 0; t < total && !fFailed;) {
        flushBytes(false); // under 8 bits left, and room for a piece
        std::uint8_t *out = fOut.data() + fOutSize;
        std::uint8_t *const full = fOut.data() + OutputPiece;
        std::uint64_t buffer = fBits;
        int count = fBitCount;
        for (; t < total && out < full; t += 2) {
            const std::uint16_t a = tokens[t];
            const bool pair = t + 1 < total;
            const std::uint64_t second = pair ? code[tokens[t + 1]] : 0;
            buffer |= (code[a] | second << bits[a]) << count;
            count += bits[a] + (pair ? bits[tokens[t + 1]] : 0);
            std::memcpy(out, &buffer, 8);
            out += count >> 3;
            buffer >>= count & ~7;
            count &= 7;
        }
        t = std::min(t, total);
        fBits = buffer;
        fBitCount = count;
        fOutSize = std::size_t(out - fOut.data());
    }
    put(literalCodes[EndOfBlock], literalLengths[EndOfBlock]);
    fTokenCount = 0;
    std::fill(fLiteralCounts.begin(), fLiteralCounts.end(), 0);
    flushBytes(false);
}

QByteArray RunLengthDeflate(const QByteArray &data)
{
    QByteArray out;
    TRunLengthDeflater deflater([&](const QByteArray &piece) {
        out += piece;
        return true;
    });
    deflater.add(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    deflater.finish();
    return out;
}
