// Photos that are not what they say: damaged coded data behind a proper end marker, bytes hidden
// in a scan or an Adobe segment, markers a decoder passes over, and turned photos too small to
// turn by their blocks. Each goes through the three ways a photo enters the book.

#include "AppErrors.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uBookPicture.h"
#include "uJpegCodec.h"
#include "uJpegFile.h"
#include "uLanguage.h"

#include <QPainter>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

using namespace testsupport;

namespace {

QImage Detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(width / 8, height / 8, width / 4, height / 4));
    return image;
}

struct TEncoding {
    const char *what;
    int hSampling; // of the first component; the others 1 x 1
    int vSampling;
    bool grey;
    int restartInterval; // MCUs
};

// What cameras and editors write: 4:2:0, 4:2:2, 4:4:4 and grey, with and without restart markers.
const TEncoding Encodings[] = {
    {"4:2:0", 2, 2, false, 0}, {"4:2:2", 2, 1, false, 0}, {"4:4:4", 1, 1, false, 0},
    {"grey", 1, 1, true, 0},   {"4:2:0, a restart every 3 MCUs", 2, 2, false, 3},
    {"4:4:4, a restart every MCU", 1, 1, false, 1},
};

QByteArray Encode(const QImage &image, const TEncoding &encoding, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = encoding.grey ? 1 : 3;
    info.in_color_space = encoding.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (!encoding.grey) {
        info.comp_info[0].h_samp_factor = encoding.hSampling;
        info.comp_info[0].v_samp_factor = encoding.vSampling;
    }
    info.restart_interval = unsigned(encoding.restartInterval);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const QImage source = image.convertToFormat(encoding.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray jpeg(reinterpret_cast<const char *>(buffer), qsizetype(size));
    free(buffer);
    return jpeg;
}

QByteArray Segment(quint8 marker, const QByteArray &payload)
{
    char head[4] = {'\xFF', char(marker)};
    qToBigEndian<quint16>(quint16(payload.size() + 2), head + 2);
    return QByteArray(head, 4) + payload;
}

// EXIF in a little-endian TIFF block with one directory entry: the orientation.
QByteArray Exif(int orientation)
{
    QByteArray exif = QByteArray::fromHex("457869660000" "49492A0008000000" "0100" "120103000100000006000000" "00000000");
    exif[24] = char(orientation);
    return Segment(0xE1, exif);
}

QByteArray WithSegmentsAfterStart(const QByteArray &jpeg, const QByteArray &segments)
{
    return jpeg.left(2) + segments + jpeg.mid(2);
}

qsizetype ScanData(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    return sos + 2 + qFromBigEndian<quint16>(jpeg.constData() + sos + 2);
}

const char Planted[] = "GPS 52.5200 N 13.4050 E";

class JpegDamage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }

    // The picture for the book in one of the three ways: PNG, kept JPEG, made smaller.
    TBookPicture make(const QByteArray &source, int mode)
    {
        const TBookPictureOptions options[] = {{false, 0, true}, {true, 0, true}, {true, 48, false}};
        return MakeBookPicture(fTemp.write(QStringLiteral("photo.jpg"), source), 0, fTemp.path(), options[mode]);
    }
    QImage decoded(const TBookPicture &picture)
    {
        return QImage::fromData(BookPictureBytes(picture)).convertToFormat(QImage::Format_RGB32);
    }

    TempFolder fTemp;
};

} // namespace

TEST_F(JpegDamage, ACleanPhotoLosesOnlyWhatDecodingDoesNotNeedWhateverItsCoding)
{
    for (const TEncoding &encoding : Encodings) {
        SCOPED_TRACE(encoding.what);
        const QByteArray jpeg = Encode(Detailed(75, 53), encoding);
        const std::optional<TJpegLayout> layout = ReadJpegLayout(jpeg);
        ASSERT_TRUE(layout);
        // Only the JFIF segment goes: every byte of the coded data is walked and kept.
        EXPECT_EQ(layout->stripped, jpeg.left(2) + jpeg.mid(20));
        EXPECT_EQ(layout->block, encoding.grey ? QSize(8, 8) : QSize(8 * encoding.hSampling, 8 * encoding.vSampling));
    }
}

TEST_F(JpegDamage, DamagedCodedDataIsRefusedInEveryWayInTheDecodersWords)
{
    const QByteArray jpeg = Encode(Detailed(96, 64), Encodings[0]);
    const qsizetype data = ScanData(jpeg), length = jpeg.size() - 2 - data;
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a third of the data lost, the end marker still there", jpeg.left(data + length / 3) + jpeg.mid(data + 2 * length / 3)},
        {"a stray restart marker in the data", jpeg.left(data + length / 2) + "\xFF\xD3" + jpeg.mid(data + length / 2)},
        {"a restart marker with a wrong number",
         [] {
             QByteArray withRestarts = Encode(Detailed(96, 64), Encodings[5]);
             const qsizetype restart = withRestarts.indexOf("\xFF\xD2");
             withRestarts[restart + 1] = char(0xD5);
             return withRestarts;
         }()},
    };
    for (const auto &c : cases) {
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
            try {
                make(c.bytes, mode);
                ADD_FAILURE() << "packed";
            } catch (const EAppError &error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("damaged"))) << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(QStringLiteral("photo.jpg")));
            }
        }
    }
}

TEST_F(JpegDamage, BytesHiddenInAScanOrAnAdobeSegmentAreLeftOutAndThePhotoKept)
{
    const QByteArray adobe = Segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12) + Planted);
    for (const TEncoding &encoding : Encodings) {
        SCOPED_TRACE(encoding.what);
        const QByteArray jpeg = Encode(Detailed(96, 64), encoding);
        QByteArray hidden = WithSegmentsAfterStart(jpeg, adobe);
        hidden.insert(hidden.size() - 2, Planted);
        // Between two segments of the data, where a restart marker follows.
        if (const qsizetype restart = hidden.indexOf("\xFF\xD0"); restart > 0)
            hidden.insert(restart, Planted);
        const TBookPicture picture = make(hidden, 1);
        ASSERT_EQ(picture.name, QStringLiteral("images0.jpg"));
        const QByteArray kept = BookPictureBytes(picture);
        EXPECT_FALSE(kept.contains("GPS"));
        EXPECT_TRUE(kept.contains(QByteArray("Adobe\0\x64\0\0\0\0\x01\xFF", 13)));
        EXPECT_EQ(decoded(picture), QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32));
    }
}

// A progressive photo's scans are coded again without loss, which keeps none of what lay between
// a scan's last code and the next marker; one whose scans do not code again cleanly is written
// as PNG.
TEST_F(JpegDamage, BytesHiddenInAProgressivePhotosScansAreLeftOut)
{
    const QByteArray jpeg = Encode(Detailed(96, 64), Encodings[0], true);
    QByteArray hidden = jpeg;
    hidden.insert(hidden.size() - 2, Planted);
    hidden.insert(hidden.indexOf("\xFF\xDA", ScanData(hidden)), Planted);
    for (const QByteArray &source : {jpeg, hidden}) {
        SCOPED_TRACE(source == jpeg ? "clean" : "hidden bytes");
        const TBookPicture picture = make(source, 1);
        if (source == jpeg) {
            EXPECT_EQ(picture.name, QStringLiteral("images0.jpg"));
        }
        EXPECT_FALSE(BookPictureBytes(picture).contains("GPS"));
        EXPECT_EQ(decoded(picture), QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(JpegDamage, MarkersWithoutASegmentOutsideAScanArePassedOver)
{
    const QByteArray jpeg = Encode(Detailed(96, 64), Encodings[0]);
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    const QByteArray odd = jpeg.left(sos) + "\xFF\xD4\xFF\x01" + jpeg.mid(sos);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_NO_THROW(make(odd, mode));
    }
    EXPECT_EQ(ReadJpegLayout(odd)->stripped, ReadJpegLayout(jpeg)->stripped);
}

// A side shorter than one block row cannot be trimmed to whole blocks, so those photos are
// turned by their pixels; larger ones by their blocks. Either way every orientation comes out
// as the PNG path shows it.
TEST_F(JpegDamage, EveryOrientationComesOutUprightBelowAndAboveOneBlockRow)
{
    const QSize sizes[] = {{17, 9}, {9, 17}, {7, 7}, {48, 32}};
    for (const QSize size : sizes) {
        const QByteArray jpeg = Encode(Detailed(size.width(), size.height()), Encodings[0]);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", orientation " << orientation);
            const QByteArray turned = WithSegmentsAfterStart(jpeg, Exif(orientation));
            const QImage png = decoded(make(turned, 0));
            const TBookPicture kept = make(turned, 1);
            EXPECT_EQ(png.size(), orientation >= 5 ? size.transposed() : size);
            EXPECT_EQ(kept.name.endsWith(QStringLiteral(".jpg")), orientation == 1 || size == QSize(48, 32));
            const QImage keptPicture = decoded(kept);
            ASSERT_EQ(keptPicture.size(), png.size());
            int largest = 0;
            for (int y = 0; y < png.height(); ++y)
                for (int x = 0; x < png.width(); ++x)
                    largest = std::max(largest, std::abs(qGreen(png.pixel(x, y)) - qGreen(keptPicture.pixel(x, y))));
            EXPECT_LE(largest, 6);
        }
    }
}

TEST_F(JpegDamage, TheOrientationIsFoundBehindAnXmpSegment)
{
    const QByteArray xmp = Segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
    const QByteArray jpeg = WithSegmentsAfterStart(Encode(Detailed(48, 32), Encodings[0]), xmp + Exif(8));
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(decoded(make(jpeg, mode)).size(), QSize(32, 48));
    }
}

TEST_F(JpegDamage, TheEighthFromTheCodesIsWhatTheDecoderGivesAtThatScale)
{
    for (const TEncoding &encoding : Encodings) {
        for (const int orientation : {1, 6}) {
            SCOPED_TRACE(testing::Message() << encoding.what << ", orientation " << orientation);
            const QByteArray jpeg = WithSegmentsAfterStart(Encode(Detailed(323, 241), encoding), Exif(orientation));
            const QImage eighth = JpegEighth(jpeg), decoded = DecodeJpeg(jpeg, QSize(1, 1));
            ASSERT_EQ(eighth.size(), decoded.size());
            ASSERT_EQ(eighth.format(), decoded.format());
            const QImage a = eighth.convertToFormat(QImage::Format_RGB32), b = decoded.convertToFormat(QImage::Format_RGB32);
            // Brightness as the decoder gives it; colour a little softer where the colour
            // planes have half the resolution, which the decoder scales from more than DC.
            qint64 brightness = 0, colour = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    brightness += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
                    for (const int shift : {16, 8, 0})
                        colour += std::abs(int(a.pixel(x, y) >> shift & 0xFF) - int(b.pixel(x, y) >> shift & 0xFF));
                }
            const double pixels = double(a.width()) * a.height();
            EXPECT_LT(double(brightness) / pixels, 1.5);
            EXPECT_LT(double(colour) / (3 * pixels), encoding.hSampling * encoding.vSampling == 4 ? 5.0 : 0.5);
        }
    }
    // Progressive coding is left to the decoder.
    EXPECT_TRUE(JpegEighth(Encode(Detailed(323, 241), Encodings[0], true)).isNull());
}
