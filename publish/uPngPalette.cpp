/*
 * Collects a picture's distinct RGBA colours, up to 256, in the order they are first met, with a
 * 512-slot open-addressed table mapping each colour to its position. Of scans the picture to fill
 * both. colours, alphas and bitDepth then give the PNG chunk data. index turns rows into packed
 * indexes through the same table.
 */
#include "uPngPalette.h"

#include <algorithm>
#include <cstring>

namespace {

quint32 Pixel(const quint8 *rgba)
{
    quint32 pixel;
    // Copying the bytes instead of casting reads a pixel at any address without alignment or
    // aliasing concerns.
    std::memcpy(&pixel, rgba, 4);
    return pixel;
}

// The colour's channels in memory order: red, green, blue, alpha.
quint8 Channel(quint32 pixel, int channel)
{
    quint8 bytes[4];
    std::memcpy(bytes, &pixel, 4);
    return bytes[channel];
}

// Spreads the colour's bits over the slot number.
std::size_t Hash(quint32 pixel) { return (pixel * 0x9E3779B1u) >> 23; }

} // namespace

std::size_t TPngPalette::slotOf(quint32 pixel) const
{
    std::size_t slot = Hash(pixel);
    // Uses linear probing. At most 256 of the 512 slots are used, so an empty slot always ends the
    // loop. Hash shifts the result down to nine bits, 0 to 511, which is always a valid slot.
    while (fSlots[slot].index >= 0 && fSlots[slot].pixel != pixel)
        slot = (slot + 1) % fSlots.size();
    return slot;
}

// False when the colour is new and the palette is full.
bool TPngPalette::add(quint32 pixel)
{
    TSlot &slot = fSlots[slotOf(pixel)];
    if (slot.index >= 0)
        return true;
    // A 257th distinct colour fails here, and Of then returns an empty palette.
    if (fColours.size() == 256)
        return false;
    slot = {pixel, qint16(fColours.size())};
    fColours.push_back(pixel);
    return true;
}

TPngPalette TPngPalette::Of(const QImage &picture)
{
    TPngPalette palette;
    // A band at a time: a photograph runs out of its 256 colours within the first one.
    constexpr int Band = 64;
    for (int top = 0; top < picture.height(); top += Band) {
        const QImage rows = picture.copy(0, top, picture.width(), std::min(Band, picture.height() - top))
                                .convertToFormat(QImage::Format_RGBA8888);
        const int width = rows.width();
        for (int y = 0; y < rows.height(); ++y) {
            const quint8 *row = rows.constScanLine(y);
            // The first pixel is always looked up. After that, a run of one colour skips the
            // table.
            quint32 last = ~Pixel(row); // differs from the first pixel
            for (int x = 0; x < width; ++x) {
                const quint32 pixel = Pixel(row + 4 * x);
                if (pixel == last)
                    continue;
                last = pixel;
                if (!palette.add(pixel))
                    return {};
            }
        }
    }
    return palette;
}

QByteArray TPngPalette::colours() const
{
    QByteArray plte;
    for (const quint32 colour : fColours)
        for (int channel = 0; channel < 3; ++channel)
            plte += char(Channel(colour, channel));
    return plte;
}

QByteArray TPngPalette::alphas() const
{
    QByteArray trns;
    for (const quint32 colour : fColours)
        trns += char(Channel(colour, 3));
    // PNG treats colours without a tRNS entry as opaque, so trailing 255s are dropped.
    while (!trns.isEmpty() && quint8(trns.back()) == 255)
        trns.chop(1);
    return trns;
}

int TPngPalette::bitDepth() const
{
    int depth = 1;
    // Example with 5 colours: a depth of 2 gives 4 entries, which is too few, so the depth becomes
    // 4 (16 entries).
    while ((std::size_t(1) << depth) < fColours.size())
        depth *= 2;
    return depth;
}

void TPngPalette::index(const quint8 *rgba, int width, quint8 *indexes) const
{
    const int depth = bitDepth();
    // The bytes must start at zero because sub-byte indexes are ORed in.
    std::fill(indexes, indexes + rowBytes(width), 0);
    quint32 last = ~Pixel(rgba);
    quint8 lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = Pixel(rgba + 4 * x);
        if (pixel != last) {
            last = pixel;
            lastIndex = quint8(fSlots[slotOf(pixel)].index);
        }
        if (depth == 8)
            indexes[x] = lastIndex;
        else
            indexes[x * depth / 8] |= quint8(lastIndex << (8 - depth - x * depth % 8));
    }
}
