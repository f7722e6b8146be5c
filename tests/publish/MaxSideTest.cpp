/*
 * Checks the largest-side limit for book pictures. FittedSize gives the target size with the
 * aspect kept, and DecodeJpeg decodes a JPEG at a halving that still covers a requested size.
 * MakeBookPicture uses these to write the picture upright. Pictures that already fit stay as they
 * were coded, and a kept JPEG made smaller is checked for an estimated quality near its source's.
 */
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uBookPicture.h"
#include "uJpegCodec.h"
#include "uJpegFile.h"

#include <QImageWriter>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Strong red and blue stay far apart after JPEG loss and resampling, so Near's per-channel
// tolerance of 24 still tells the halves apart.
constexpr QRgb Red = qRgb(220, 20, 20);
constexpr QRgb Blue = qRgb(20, 20, 220);

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
}

QByteArray Jpeg(const QImage &image, int quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return buffer.data();
}

// Estimates the quality from the sum of the luma quantisation table that ReadJpegLayout reads from
// the header.
int QualityOf(const QByteArray &jpeg) { return EstimateJpegQuality(ReadJpegLayout(jpeg).value().lumaTableSum); }

} // namespace

TEST(MaxSide, FittedSizesKeepTheAspect)
{
    // 3000x2000 to 2560 gives 2000*2560/3000 = 1706.67, expected as 1707. 5000x3 to 100 gives
    // 0.06, expected as 1, so a side never reaches zero. A limit of 0, or one above both sides,
    // keeps the size.
    const struct {
        QSize size;
        int maxSide;
        QSize fitted;
    } cases[] = {
        {{3000, 2000}, 2560, {2560, 1707}}, {{2000, 3000}, 1920, {1280, 1920}}, {{4096, 4096}, 4096, {4096, 4096}},
        {{5000, 3}, 100, {100, 1}},         {{3000, 2000}, 0, {3000, 2000}},    {{300, 200}, 4096, {300, 200}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FittedSize(c.size, c.maxSide), c.fitted) << c.size.width() << "x" << c.size.height() << " to " << c.maxSide;
}

TEST(MaxSide, PhotosDecodeAtTheSmallestHalvingThatCoversTheTarget)
{
    const QByteArray photo = Jpeg(Filled(800, 600, Red), 90);
    const QByteArray turned = JpegWithOrientation(Filled(800, 600, Red), 6);
    // Halvings of 800x600 are 800x600, 400x300, 200x150 and 100x75. A 100x75 target takes the
    // smallest, 101 wide needs 200x150 and 401 needs full size. 900 cannot be covered, so the
    // photo stays full size, and no target takes the smallest. The turned photo's targets are in
    // upright terms, so 75x100 is met at an eighth.
    const struct {
        const QByteArray &jpeg;
        QSize atLeast;
        QSize decoded;
    } cases[] = {
        {photo, {100, 75}, {100, 75}},   {photo, {101, 75}, {200, 150}}, {photo, {401, 10}, {800, 600}},
        {photo, {900, 10}, {800, 600}},  {photo, {}, {100, 75}},         {turned, {75, 100}, {75, 100}},
        {turned, {76, 10}, {150, 200}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeJpeg(c.jpeg, c.atLeast).size(), c.decoded) << c.atLeast.width() << "x" << c.atLeast.height();
}

TEST(MaxSide, LargerPicturesAreMadeSmallerUprightAndSmallerOnesStay)
{
    TempFolder temp;
    // Shown upright, the red half is on top.
    const QString turned = temp.write(QStringLiteral("turned.jpg"), JpegWithOrientation(Halves(320, 240, Red, Blue), 6));
    const QString wide = temp.write(QStringLiteral("wide.png"), Encoded(Halves(300, 200, Red, Blue), "png"));
    const QString small = temp.write(QStringLiteral("small.jpg"), Jpeg(Halves(60, 40, Red, Blue), 80));
    // The turned 320x240 photo comes out 240x320 upright, or 75x100 at a limit of 100. The PNG
    // keeps a png name even with keepJpeg, and 200*100/300 gives its 67 rows. The 60x40 JPEG
    // already fits.
    const struct {
        QString source;
        bool keepJpeg;
        int maxSide;
        QString name;
        QSize size;
        QPoint red, blue;
    } cases[] = {
        {turned, false, 100, "images0.png", {75, 100}, {37, 10}, {37, 90}},
        {turned, true, 100, "images0.jpg", {75, 100}, {37, 10}, {37, 90}},
        {turned, true, 0, "images0.jpg", {240, 320}, {120, 20}, {120, 300}},
        {wide, true, 100, "images0.png", {100, 67}, {10, 33}, {90, 33}},
        {small, true, 100, "images0.jpg", {60, 40}, {5, 20}, {55, 20}},
    };
    // Holds the bytes of the last case, the small JPEG, for comparing with its stripped layout
    // after the loop.
    QByteArray last;
    for (const auto &c : cases) {
        SCOPED_TRACE(QFileInfo(c.source).fileName().toStdString() + (c.keepJpeg ? " kept" : "") + " to " +
                     std::to_string(c.maxSide));
        const TBookPicture made = MakeBookPicture(c.source, 0, temp.path(), {c.keepJpeg, c.maxSide, false});
        EXPECT_EQ(made.name, c.name);
        last = BookPictureBytes(made);
        const QImage picture = QImage::fromData(last);
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_TRUE(Near(picture.pixel(c.red), Red));
        EXPECT_TRUE(Near(picture.pixel(c.blue), Blue));
    }
    // A photo that fits stays as it was coded.
    EXPECT_EQ(last, ReadJpegLayout(ReadAll(small))->stripped);
}

TEST(MaxSide, AJpegMadeSmallerKeepsItsQuality)
{
    TempFolder temp;
    for (const int quality : {40, 75, 92}) {
        const QString source = temp.write(QStringLiteral("photo.jpg"), Jpeg(Halves(400, 300, Red, Blue), quality));
        EXPECT_NEAR(QualityOf(ReadAll(source)), quality, 2);
        // A source at 40 is expected near 50, so a kept JPEG made smaller does not come out below
        // about 50.
        EXPECT_NEAR(QualityOf(MakeBookPicture(source, 0, temp.path(), {true, 200, false}).bytes), std::max(quality, 50), 2);
    }
}
