#pragma once

// The coded data of a sequential Huffman scan walked code by code, no coefficient decoded: where
// each of its segments really ends, so that whatever a file hides between a segment's last code
// and the marker after it (which decoders skip with no more than a warning) is not copied.

#include <QByteArray>
#include <array>
#include <optional>
#include <vector>

struct TJpegComponent {
    int id = 0;
    int h = 1; // sampling factors
    int v = 1;
    int quantTable = 0;
};

// What the markers before a scan say about its coding.
struct TJpegCoding {
    int width = 0;
    int height = 0;
    std::vector<TJpegComponent> components;
    std::array<QByteArray, 8> tables; // Huffman tables (16 counts, then the values): DC 0 to 3, AC 4 to 7
    int restartInterval = 0;          // MCUs between restart markers; 0: none

    // Takes the tables of a DHT segment's payload; false when it is malformed.
    bool TakeHuffmanTables(const QByteArray &payload);
    // Takes the size and components of a frame header's payload; false when it is malformed.
    bool TakeFrame(const QByteArray &payload);
};

// The DC coefficients of one component's blocks, row by row, as coded (not dequantised); the
// rows are `stride` blocks long and cover the padding blocks a scan codes too.
struct TDcPlane {
    int componentId = 0;
    int stride = 0;
    std::vector<qint16> values;
};

struct TWalkedScan {
    QByteArray data; // the coded segments and the restart markers between them
    qsizetype next;  // where the marker after the scan starts
    std::vector<TDcPlane> dc; // one for each of the scan's components, in the scan's order
};

// Walks the scan whose SOS payload is `sos` and whose coded data starts at `from`. Nothing when
// the data does not walk (a code no table holds, a marker before the last block, a restart out
// of turn, a table missing): the caller then copies the data as it stands and leaves the verdict
// to a decoder.
std::optional<TWalkedScan> WalkSequentialScan(const QByteArray &jpeg, qsizetype from, const QByteArray &sos,
                                              const TJpegCoding &coding);
