#include "uPngPalette.h"

#include <cstring>

namespace {

quint32 Pixel(const quint8 *rgba)
{
    quint32 pixel;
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

} // namespace

TPngPalette TPngPalette::Of(const QImage &picture)
{
    TPngPalette palette;
    // A band at a time: a photograph runs out of its 256 colours within the first one.
    constexpr int Band = 64;
    for (int top = 0; top < picture.height(); top += Band) {
        const QImage rows = picture.copy(0, top, picture.width(), std::min(Band, picture.height() - top))
                                .convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < rows.height(); ++y) {
            const quint8 *row = rows.constScanLine(y);
            quint32 last = ~Pixel(row); // differs from the first pixel
            for (int x = 0; x < rows.width(); ++x) {
                const quint32 pixel = Pixel(row + 4 * x);
                if (pixel == last)
                    continue;
                last = pixel;
                if (palette.fIndexes.count(pixel))
                    continue;
                if (palette.fColours.size() == 256)
                    return {};
                palette.fIndexes.emplace(pixel, quint8(palette.fColours.size()));
                palette.fColours.push_back(pixel);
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
    while (!trns.isEmpty() && quint8(trns.back()) == 255)
        trns.chop(1);
    return trns;
}

void TPngPalette::index(const quint8 *rgba, int width, quint8 *indexes) const
{
    quint32 last = ~Pixel(rgba);
    quint8 lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        const quint32 pixel = Pixel(rgba + 4 * x);
        if (pixel != last) {
            last = pixel;
            lastIndex = fIndexes.at(pixel);
        }
        indexes[x] = lastIndex;
    }
}
