#include "AppErrors.h"
#include "BookFixture.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uBookPicture.h"
#include "uLangIds.h"

#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <set>
#include <turbojpeg.h>

using namespace testsupport;

namespace {

// Gradients both ways and a disc off centre: every turn and mirror of it looks different.
QImage Detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(width / 8, height / 8, width / 4, height / 4));
    return image;
}

QByteArray Jpeg(const QImage &image, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return buffer.data();
}

QByteArray Segment(quint8 marker, const QByteArray &payload)
{
    char head[4] = {'\xFF', char(marker)};
    qToBigEndian<quint16>(quint16(payload.size() + 2), head + 2);
    return QByteArray(head, 4) + payload;
}

// What cameras and editors put into a photo besides the picture: EXIF with a GPS position, XMP,
// an ICC profile, IPTC, a comment, and a second picture after the end of the first.
const QByteArrayList Metadata = {"Exif\0\0", "GPS 52.5200 N", "http://ns.adobe.com/xap/1.0/", "ICC_PROFILE",
                                 "Photoshop 3.0", "Taken by Ann", "MotionPhoto"};

QByteArray WithMetadata(const QByteArray &jpeg, int orientation)
{
    // "Exif", a little-endian TIFF header, one directory with the orientation tag.
    QByteArray exif = QByteArray::fromHex("457869660000" "49492A0008000000" "0100" "120103000100000006000000" "00000000");
    exif[24] = char(orientation);
    return jpeg.left(2) + Segment(0xE1, exif + Metadata[1]) + Segment(0xE1, Metadata[2] + "<x:xmpmeta/>") +
           Segment(0xE2, Metadata[3] + QByteArray(20, '\1')) + Segment(0xED, Metadata[4] + QByteArray(8, '\2')) +
           Segment(0xFE, Metadata[5]) + jpeg.mid(2) + Jpeg(Filled(8, 8, qRgb(1, 2, 3))) + Metadata[6];
}

// The markers before the first scan.
std::set<int> HeaderMarkers(const QByteArray &jpeg)
{
    std::set<int> markers;
    for (qsizetype at = 2; at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF;) {
        const int marker = quint8(jpeg[at + 1]);
        markers.insert(marker);
        if (marker == 0xDA)
            break;
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return markers;
}

int LargestDifference(const QImage &a, const QImage &b)
{
    int largest = a.size() == b.size() ? 0 : 255;
    for (int y = 0; largest < 255 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Four-channel JPEGs come from print work; Qt writes none, TurboJPEG does.
QByteArray CmykJpeg(int width, int height)
{
    std::vector<uchar> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uchar(i * 7 % 251);
    tjhandle encoder = tjInitCompress();
    uchar *buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_CMYK, &buffer, &size, TJSAMP_444, 90, 0);
    const QByteArray jpeg(reinterpret_cast<const char *>(buffer), qsizetype(size));
    tjFree(buffer);
    tjDestroy(encoder);
    return jpeg;
}

class KeepJpeg : public ::testing::Test {
protected:
    // The picture made for the book, decoded, with its file name.
    std::pair<QString, QImage> written(const QString &source, bool keepJpeg)
    {
        const TBookPicture picture = MakeBookPicture(source, 0, fTemp.path(), {keepJpeg, 0, true});
        EXPECT_EQ(QImage::fromData(picture.thumbnail).size(), QSize(40, 50));
        fBytes = BookPictureBytes(picture);
        return {picture.name, QImage::fromData(fBytes).convertToFormat(QImage::Format_RGB32)};
    }

    TempFolder fTemp;
    QByteArray fBytes; // the picture last made
};

} // namespace

TEST_F(KeepJpeg, TurnedPhotosComeOutUprightWithThePixelsOfThePngPath)
{
    const struct {
        int orientation;
        bool progressive;
    } cases[] = {{1, false}, {3, false}, {6, false}, {8, false}, {2, false}, {5, false}, {6, true}, {8, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (c.progressive ? ", progressive" : ""));
        const QByteArray source = WithMetadata(Jpeg(Detailed(96, 64), c.progressive), c.orientation);
        const QString path = fTemp.write(QStringLiteral("photo.jpg"), source);
        const auto [pngName, png] = written(path, false);
        const auto [jpegName, jpeg] = written(path, true);
        EXPECT_EQ(pngName, QStringLiteral("images0.png"));
        EXPECT_EQ(jpegName, QStringLiteral("images0.jpg"));
        EXPECT_EQ(jpeg.size(), c.orientation >= 5 ? QSize(64, 96) : QSize(96, 64));
        // Turning the coded blocks and turning decoded pixels round differently, by a level or two.
        EXPECT_LE(LargestDifference(jpeg, png), 4);
        for (const QByteArray &text : Metadata)
            EXPECT_FALSE(fBytes.contains(text)) << text.toStdString();
        EXPECT_TRUE(fBytes.endsWith("\xFF\xD9"));
        std::set<int> markers = HeaderMarkers(fBytes);
        markers.erase(0xE0); // a transform writes a fresh JFIF header: a version and a density
        EXPECT_EQ(markers, (std::set<int>{0xDB, c.progressive ? 0xC2 : 0xC0, 0xC4, 0xDA}));
        EXPECT_LE(fBytes.size(), Jpeg(Detailed(96, 64), c.progressive).size() * 102 / 100);
    }
}

TEST_F(KeepJpeg, EdgeBlocksThatCannotTurnAreTrimmed)
{
    // 4:2:0 blocks are 16 pixels; turned a quarter, the 11 rows below the last whole block would
    // land on the left edge, so they go.
    const QString path = fTemp.write(QStringLiteral("photo.jpg"), JpegWithOrientation(Detailed(100, 75), 6));
    const QImage png = written(path, false).second;
    const QImage jpeg = written(path, true).second;
    ASSERT_EQ(png.size(), QSize(75, 100));
    EXPECT_EQ(jpeg.size(), QSize(64, 100));
    EXPECT_LE(LargestDifference(jpeg, png.copy(11, 0, 64, 100)), 4);
}

TEST_F(KeepJpeg, PicturesAJpegCannotKeepBecomePng)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"CMYK", CmykJpeg(48, 32)},
        {"PNG", Encoded(Detailed(48, 32), "png")},
        {"GIF", ReadAll(QStringLiteral(TESSALY_TEST_DATA_DIR "/blue-40x40.gif"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = fTemp.write(QStringLiteral("picture.jpg"), c.bytes);
        const auto [keptName, kept] = written(path, true);
        const QByteArray keptBytes = fBytes;
        const auto [pngName, png] = written(path, false);
        EXPECT_EQ(keptName, QStringLiteral("images0.png"));
        EXPECT_EQ(keptBytes, fBytes);
        EXPECT_FALSE(kept.isNull());
    }
}

// A decoder fills the missing part of a file cut short with grey and carries on; the book must
// not. What follows a complete picture (a camera's second picture, padding) is no fault.
TEST_F(KeepJpeg, AJpegCutShortIsRefusedNamingItWhatFollowsAWholeOneIsNot)
{
    const QByteArray jpeg = Jpeg(Detailed(96, 64), true);
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const struct {
        const char *what;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"cut in its header", jpeg.left(scan - 10), true},
        {"cut in its scans", jpeg.left(scan + (jpeg.size() - scan) / 3), true},
        {"no end marker only", jpeg.chopped(2), true},
        {"whole, with a second picture and data after it", WithMetadata(jpeg, 6), false},
    };
    for (const auto &c : cases) {
        for (const TBookPictureOptions &options : {TBookPictureOptions{}, TBookPictureOptions{true, 0, true},
                                                   TBookPictureOptions{false, 48, false}}) {
            SCOPED_TRACE(std::string(c.what) + (options.keepJpeg ? ", kept" : "") + (options.maxSide ? ", smaller" : ""));
            const QString path = fTemp.write(QStringLiteral("photo.jpg"), c.bytes);
            try {
                MakeBookPicture(path, 0, fTemp.path(), options);
                EXPECT_FALSE(c.refused);
            } catch (const EAppError &error) {
                EXPECT_TRUE(c.refused);
                EXPECT_EQ(error.message(), LangFormat(lang::lsPictureCutShort, {path}));
            }
        }
    }
}
