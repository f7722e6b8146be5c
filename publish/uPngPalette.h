#pragma once

// The colours of a picture that has at most 256 of them (drawings, GIF animations, icons), so
// that its PNG stores one byte a pixel, or less, instead of three or four.

#include <QByteArray>
#include <QImage>
#include <array>
#include <vector>

class TPngPalette {
public:
    // Empty when the picture has more than 256 colours, which a photograph shows in its first rows.
    static TPngPalette Of(const QImage &picture);

    bool isEmpty() const { return fColours.empty(); }
    // The PLTE chunk's data: red, green, blue of each colour.
    QByteArray colours() const;
    // The tRNS chunk's data: the colours' alpha up to the last one not opaque; empty when all are.
    QByteArray alphas() const;
    // Bits an index takes: 1, 2, 4 or 8, the fewest that number every colour.
    int bitDepth() const;
    // Bytes of a row of `width` indexes.
    qsizetype rowBytes(int width) const { return (qsizetype(width) * bitDepth() + 7) / 8; }
    // Turns `width` RGBA8888 pixels into their indexes, packed at the bit depth from the high
    // bits of each byte down, as PNG wants them; `rowBytes(width)` bytes.
    void index(const quint8 *rgba, int width, quint8 *indexes) const;

private:
    // Where a colour is found in `fSlots`, or the empty slot where it goes.
    std::size_t slotOf(quint32 pixel) const;
    bool add(quint32 pixel);

    std::vector<quint32> fColours; // RGBA as read from memory, in the order first met
    // Open addressing, at most half full: the lookup is in every pixel's path.
    struct TSlot {
        quint32 pixel = 0;
        qint16 index = -1;
    };
    std::array<TSlot, 512> fSlots{};
};
