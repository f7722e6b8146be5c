#pragma once

// The marker structure of a JPEG file, read without decoding a pixel: what the book needs to
// keep a photo as it is (its coding, its EXIF orientation) and to drop everything that only
// describes it (EXIF with its GPS position, XMP, IPTC, ICC profiles, comments, thumbnails, and
// whatever a camera appends after the picture).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

struct TJpegLayout {
    int width = 0;
    int height = 0;
    int components = 0;      // 1 grey, 3 colour, 4 CMYK or YCCK
    bool progressive = false;
    bool plain = true;       // 8-bit samples, Huffman coding, not the lossless process
    int orientation = 1;     // EXIF orientation 1 to 8; 1 when absent or invalid
    qint64 lumaTableSum = 0; // the sum of the first quantisation table's values; 0 when absent
    QSize block{8, 8};       // the pixels of one coded block row and column (the MCU)
    QByteArray stripped;     // the picture with only what decoding needs, ending at its EOI
    // The picture at an eighth of its size as stored (not turned), from its blocks' DC
    // coefficients alone, when its codes were walked: grey, or YCbCr in one sequential scan.
    QImage eighth;
};

// Whether the bytes start as a JPEG file does: its start marker and the next marker's lead byte.
bool StartsAsJpeg(const QByteArray &bytes);
// The same for a file's first bytes; false when it cannot be read.
bool FileStartsAsJpeg(const QString &path);

// Reads the markers of `jpeg`; nothing when it is no complete JPEG (not a JPEG, cut short
// before its end marker, or holding a marker out of place). What a decoder passes over is left
// out of `stripped`: restart and TEM markers outside a scan, an Adobe segment's bytes after its
// fields, and anything between a sequential scan's last code and the marker after it.
std::optional<TJpegLayout> ReadJpegLayout(const QByteArray &jpeg);
// The same without walking the codes of the scans, for a decoder, which passes over whatever a
// scan holds after its last code: `stripped` keeps those bytes.
std::optional<TJpegLayout> ReadJpegForDecoding(const QByteArray &jpeg);

// Whether the file ends before its picture does: a copy or download cut short, which a decoder
// would fill with grey without a word.
bool JpegCutShort(const QByteArray &jpeg);

// The quality (1 to 100) whose standard luminance table comes nearest to one whose values add
// up to `lumaTableSum`, so that a picture encoded anew keeps its source's fidelity; 90 when
// the table is unknown.
int EstimateJpegQuality(qint64 lumaTableSum);
