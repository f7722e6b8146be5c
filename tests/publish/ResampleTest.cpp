#include "uResample.h"

#include <QColor>
#include <gtest/gtest.h>

TEST(Resample, GivesTheExactSizeAndKeepsFlatColoursFlat)
{
    QImage flat(400, 300, QImage::Format_RGB32);
    flat.fill(qRgb(200, 100, 50));
    const QImage small = ResampleHermite(flat, 40, 50);
    ASSERT_EQ(small.size(), QSize(40, 50));
    EXPECT_FALSE(small.hasAlphaChannel());
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(small.pixel(x, y), qRgb(200, 100, 50)) << x << "," << y;

    const QImage large = ResampleHermite(flat, 900, 700); // enlarging works too
    EXPECT_EQ(large.pixel(450, 350), qRgb(200, 100, 50));
}

TEST(Resample, AveragesWhenShrinkingAndKeepsTransparency)
{
    QImage stripes(80, 80, QImage::Format_ARGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
    const QImage grey = ResampleHermite(stripes, 8, 8);
    EXPECT_NEAR(qRed(grey.pixel(4, 4)), 128, 3);

    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage stillClear = ResampleHermite(clear, 4, 4);
    EXPECT_TRUE(stillClear.hasAlphaChannel());
    EXPECT_EQ(qAlpha(stillClear.pixel(2, 2)), 0);
    EXPECT_TRUE(ResampleHermite(QImage(), 4, 4).isNull());
}

TEST(Resample, ShrinkingFarAveragesEveryPartOfThePictureAlike)
{
    // Sides that no block size divides, so the blocks at the right and bottom edges hold fewer
    // pixels; a smooth ramp in each direction shows any block weighed wrongly.
    QImage ramp(1003, 797, QImage::Format_ARGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixel(x, y, qRgba(x * 255 / 1002, y * 255 / 796, 90, 200));
    const QImage small = ResampleHermite(ramp, 40, 50);
    ASSERT_EQ(small.size(), QSize(40, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) {
            const QColor pixel = small.pixelColor(x, y);
            const double red = (x + 0.5) * 1003 / 40 * 255 / 1002, green = (y + 0.5) * 797 / 50 * 255 / 796;
            // Near the edges the filter leans inwards, as it does at any scale.
            ASSERT_NEAR(pixel.red(), red, x == 0 || x == 39 ? 5 : 2) << x << "," << y;
            ASSERT_NEAR(pixel.green(), green, y == 0 || y == 49 ? 5 : 2) << x << "," << y;
            ASSERT_NEAR(pixel.blue(), 90, 1);
            ASSERT_NEAR(pixel.alpha(), 200, 1);
        }
}
