/*
 * Checks the PNG encoder by decoding its output with Qt's own reader and comparing pixels, for
 * opaque and transparent pictures in both modes and at extreme shapes such as 1x1, 1200x3 and
 * 3x700. It also checks that encoding is deterministic, and that writing to a file either produces
 * exactly the encoded bytes or fails with a reason. The last test checks that pictures with few
 * colours are stored as a palette with the smallest index width that fits. Noisy supplies
 * reproducible test pictures from a seed.
 */
#include "TestSupport.h"
#include "uPngWriter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Builds a reproducible picture. Red is a ramp plus up to 7 of seeded noise, green and blue are
// ramps, and alpha varies only for Format_ARGB32, so an RGB32 picture stays fully opaque.
QImage Noisy(int width, int height, QImage::Format format, quint32 seed)
{
    QImage image(width, height, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) // smooth gradients with some noise, so every filter gets picked
            image.setPixel(x, y, qRgba((x * 3 + int(random.bounded(8))) & 255, (y * 5) & 255, (x + y) & 255,
                                       format == QImage::Format_ARGB32 ? (x * 7) & 255 : 255));
    return image;
}

} // namespace

TEST(PngWriter, DecodesBackToTheSamePixels)
{
    const struct {
        int width, height;
        QImage::Format format;
        TPngMode mode;
    } cases[] = {{1, 1, QImage::Format_RGB32, TPngMode::pictures}, {37, 21, QImage::Format_RGB32, TPngMode::maximum},
                 {64, 48, QImage::Format_ARGB32, TPngMode::pictures}, {1200, 3, QImage::Format_RGB32, TPngMode::pictures},
                 {3, 700, QImage::Format_ARGB32, TPngMode::maximum}};
    for (const auto &c : cases) {
        // Seeding with the width gives each case its own noise, and the same noise on every run.
        const QImage image = Noisy(c.width, c.height, c.format, quint32(c.width));
        const QByteArray png = EncodePng(image, c.mode);
        const QImage back = QImage::fromData(png, "png");
        ASSERT_FALSE(back.isNull()) << c.width << "x" << c.height;
        // An opaque source must not gain an alpha channel, and a transparent one must keep it.
        EXPECT_EQ(back.hasAlphaChannel(), c.format == QImage::Format_ARGB32);
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32))
            << c.width << "x" << c.height;
        EXPECT_EQ(EncodePng(image, c.mode), png); // the same picture gives the same bytes
    }
    // A null image encodes to an empty byte array.
    EXPECT_TRUE(EncodePng(QImage()).isEmpty());
}

TEST(PngWriter, WritesAtomicallyAndReportsFailure)
{
    testsupport::TempFolder temp;
    const QImage image = Noisy(20, 10, QImage::Format_RGB32, 1);
    EXPECT_TRUE(WritePng(image, temp.file(QStringLiteral("a.png"))));
    EXPECT_EQ(QImage(temp.file(QStringLiteral("a.png"))).size(), QSize(20, 10));
    // The folder missing does not exist, so the write must fail and return false.
    EXPECT_FALSE(WritePng(image, temp.file(QStringLiteral("missing/a.png"))));
    // A null image must also be refused when writing, not only when encoding.
    EXPECT_FALSE(WritePng(QImage(), temp.file(QStringLiteral("b.png"))));
}

TEST(PngWriter, WritesTheEncodedBytesAcrossBandsAndDataChunks)
{
    // Large enough for many bands of rows and several 1 MiB data chunks.
    const QImage image = Noisy(1500, 1100, QImage::Format_ARGB32, 9);
    const QByteArray png = EncodePng(image);
    // Counting the chunk name shows that the compressed data was split over more than one data
    // chunk.
    EXPECT_GT(png.count("IDAT"), 1);
    testsupport::TempFolder temp;
    QString error;
    ASSERT_TRUE(WritePng(image, temp.file(QStringLiteral("a.png")), TPngMode::pictures, &error));
    EXPECT_TRUE(error.isEmpty());
    // The file on disk must equal the in-memory encoding byte for byte, so writing in bands
    // changes nothing.
    EXPECT_EQ(testsupport::ReadAll(temp.file(QStringLiteral("a.png"))), png);
    EXPECT_EQ(QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32), image);

    EXPECT_FALSE(WritePng(image, temp.file(QStringLiteral("missing/a.png")), TPngMode::pictures, &error));
    // On failure the error text must be filled in, while on success it stayed empty.
    EXPECT_FALSE(error.isEmpty()); // the system's reason
}

TEST(PngWriter, PicturesOfFewColoursGetAPalette)
{
    // Indexes take the fewest bits; an odd width leaves the last byte of each row part-filled.
    const struct {
        int colours;
        bool transparent;
        int colourType; // in the header: 3 palette, 2 RGB, 6 RGBA
        int bitDepth;
    } cases[] = {{1, false, 3, 1}, {2, false, 3, 1},  {3, true, 3, 2},    {4, false, 3, 2},   {5, false, 3, 4},
                 {16, true, 3, 4}, {17, false, 3, 8}, {256, true, 3, 8}, {257, false, 2, 8}, {257, true, 6, 8}};
    for (const auto &c : cases) {
        QImage image(61, 32, c.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Cycles through exactly c.colours distinct colours. Red takes the low 8 bits and
                // green the rest, so colour 256 (red 0, green 1) still differs from colour 0.
                const int colour = (y * image.width() + x) % c.colours;
                image.setPixel(x, y, qRgba(colour & 255, colour >> 8, 7, c.transparent ? colour % 200 : 255));
            }
        const QByteArray png = EncodePng(image);
        // By the PNG layout, 8 signature bytes, a 4-byte length, the IHDR name, and 4-byte width
        // and height put the bit depth at offset 24 and the colour type at 25. With 61 pixels per
        // row, 1-bit indexes fill 8 bytes, with only 5 pixels in the last byte.
        EXPECT_EQ(int(png[25]), c.colourType) << c.colours;
        EXPECT_EQ(int(png[24]), c.bitDepth) << c.colours;
        // A tRNS chunk is expected only for palette pictures with transparency. Above 256 colours
        // the alpha lives in the RGBA pixels instead.
        EXPECT_EQ(png.contains("tRNS"), c.transparent && c.colourType == 3) << c.colours;
        EXPECT_EQ(QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32))
            << c.colours;
    }
}
