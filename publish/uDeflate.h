#pragma once

// A zlib stream encoder made for filtered picture rows: runs of a repeated byte become
// matches one byte back, everything else literals, each block coded with Huffman tables fitted
// to it. On photographs and drawings it compresses as zlib's run-length strategy does, several
// times faster, because it never looks for longer matches that pictures rarely have.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

class TRunLengthDeflater {
public:
    // `sink` receives the stream piece by piece; returning false stops the encoding.
    explicit TRunLengthDeflater(std::function<bool(const QByteArray &)> sink);

    // Adds bytes to the stream; false once the sink refused a piece.
    bool add(const std::uint8_t *data, std::size_t size);
    // Ends the stream (the last block and the checksum); false when the sink refused a piece.
    bool finish();

private:
    void flushBlock(bool last);
    void put(std::uint64_t value, int bits);
    void flushBytes(bool all);

    std::function<bool(const QByteArray &)> fSink;
    std::vector<std::uint16_t> fTokens; // literals 0..255, or 256 + run length for a match one byte back
    std::size_t fTokenCount = 0;
    std::vector<std::uint32_t> fLiteralCounts;
    std::vector<std::uint32_t> fByteCounts; // literals in four tables by turn, so that a repeated byte's counts do not wait on each other
    int fPrevious = -1;                 // the last byte added, for runs that cross calls
    std::uint32_t fAdler = 1;
    std::vector<std::uint8_t> fOut;     // coded bytes not yet handed to the sink
    std::size_t fOutSize = 0;
    std::uint64_t fBits = 0;
    int fBitCount = 0;
    bool fFailed = false;
};

// Compresses `data` into one zlib stream with TRunLengthDeflater.
QByteArray RunLengthDeflate(const QByteArray &data);
