#pragma once

// JPEG work on libjpeg-turbo for the book's photos: kept as JPEG without loss, decoded at a
// reduced scale straight from the coded blocks, and encoded anew when a photo is made smaller.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <stop_token>

// The photo upright and without metadata, not one pixel decoded and encoded again: its coded
// data as it is when it needs no turning, else its blocks turned as its EXIF orientation
// says. A side that is no whole number of blocks cannot turn onto the far edge exactly; those
// edge blocks (at most 15 pixels) are trimmed. Nothing when the photo is better written as
// PNG: CMYK, arithmetic or 12-bit coding, the lossless process, no complete JPEG, or a turned
// photo with a side shorter than one block, which trimming would leave half turned.
std::optional<QByteArray> LosslessUprightJpeg(const QByteArray &jpeg);

// The photo upright (its EXIF orientation applied), decoded at the smallest of the decoder's
// fast scales (1/8, 1/4, 1/2, 1) at which it is at least `atLeast` large; RGB32, or
// Grayscale8 for a grey photo. Null when the decoder here does not take it (CMYK, arithmetic
// or 12-bit coding, the lossless process, damaged data): the caller reads it another way.
// With `damage` the decoder's first complaint about the coded data (which it would otherwise
// paper over with grey or smeared blocks) ends the decoding and is set there, in its words.
// A stop request ends the decoding within a few rows; the result is then null.
QImage DecodeJpeg(const QByteArray &jpeg, QSize atLeast = {}, QString *damage = nullptr, std::stop_token stop = {});

// The photo upright at an eighth of its size, from its blocks' DC coefficients alone, without a
// decoder: what DecodeJpeg gives at that scale, a little softer in colour. Only where every code
// of the photo walks (which finds the damage a decoder would), in one sequential scan, grey or
// YCbCr; null otherwise, and the caller decodes.
QImage JpegEighth(const QByteArray &jpeg);

// Encodes a picture as a baseline JPEG at `quality` with the chroma subsampling of a photo
// (4:2:0), or as grey; Huffman tables fitted to the picture. Empty when encoding fails.
QByteArray EncodeJpeg(const QImage &image, int quality);

// The size of the photo upright, from its header; invalid when it cannot be read.
QSize JpegUprightSize(const QByteArray &jpeg);
