#pragma once

// The colours of a picture that has at most 256 of them (drawings, GIF animations, icons), so
// that its PNG stores one byte a pixel instead of three or four.

#include <QByteArray>
#include <QImage>
#include <unordered_map>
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
    // Turns `width` RGBA8888 pixels into their indexes.
    void index(const quint8 *rgba, int width, quint8 *indexes) const;

private:
    std::vector<quint32> fColours; // RGBA as read from memory, in the order first met
    std::unordered_map<quint32, quint8> fIndexes;
};
