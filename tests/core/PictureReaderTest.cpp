/*
 * Checks TPictureReader, which reports a picture's upright size from its header and decodes it
 * whole or scaled down to fit bounds. It refuses missing, empty, broken, non-picture and oversized
 * files with an EAppError that carries a localised message. It also checks that large pictures
 * decode from several threads at once. The suite loads the English language strings first, so the
 * expected messages can be built with LangFormat and compared as text.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uPictureReader.h"

#include <QDir>
#include <gtest/gtest.h>
#include <thread>

using namespace testsupport;

namespace {

constexpr QRgb Red = qRgb(220, 20, 20);
constexpr QRgb Blue = qRgb(20, 20, 220);

// Each channel may differ by less than 40 from the expected colour.
bool Near(QRgb a, QRgb b) // JPEG shifts colours a little
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}


class PictureReader : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        // The English strings beside the executable fill the shared table, so the errors raised by
        // the reader and the LangFormat calls below produce the same text.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                            QStringLiteral("Strings"));
    }

    TempFolder fTemp;
};

} // namespace

TEST_F(PictureReader, ReadsUprightWholeOrScaledDown)
{
    // Stored 300 x 200, red on the left: the orientation tag decides where the red half shows.
    const struct {
        int orientation;
        QSize size;
        bool turned;
        QPointF red, blue; // relative positions in the upright picture
    } cases[] = {
        {1, {300, 200}, false, {0.25, 0.5}, {0.75, 0.5}},
        {3, {300, 200}, false, {0.75, 0.5}, {0.25, 0.5}}, // half a turn
        {6, {200, 300}, true, {0.5, 0.25}, {0.5, 0.75}},  // a quarter clockwise
        {8, {200, 300}, true, {0.5, 0.75}, {0.5, 0.25}},  // a quarter anticlockwise
    };
    // Each case writes a JPEG with the given orientation tag and checks the header, a full read
    // and a read bounded by 60 x 60.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = fTemp.write(QStringLiteral("turned%1.jpg").arg(c.orientation),
                                         JpegWithOrientation(Halves(300, 200, Red, Blue), c.orientation));
        const TPictureReader header(path);
        EXPECT_TRUE(header.canRead());
        // A quarter turn swaps the reported size to 200 x 300 and sets turned.
        EXPECT_EQ(header.size(), c.size);
        EXPECT_EQ(header.turned(), c.turned);
        // The byte count ignores the turn: 300 * 200 * 4 = 240000 for every orientation.
        EXPECT_EQ(header.pixelBytes(), 300 * 200 * 4);

        // Each read uses a new reader.
        const QImage whole = TPictureReader(path).read();
        const QImage scaled = TPictureReader(path).read(QSize(60, 60));
        EXPECT_EQ(whole.size(), c.size);
        // Bounds keep the aspect ratio: 300 x 200 fits 60 x 60 as 60 x 40, and a turned picture as
        // 40 x 60.
        EXPECT_EQ(scaled.size(), c.size.scaled(60, 60, Qt::KeepAspectRatio));
        for (const QImage &image : {whole, scaled}) {
            // Turns a relative point into a pixel of this image, so one expectation serves both
            // sizes: (0.25, 0.5) in 300 x 200 is pixel (75, 100).
            const auto at = [&](QPointF p) { return image.pixel(int(p.x() * image.width()), int(p.y() * image.height())); };
            EXPECT_TRUE(Near(at(c.red), Red));
            EXPECT_TRUE(Near(at(c.blue), Blue));
        }
    }
    // Scaling never enlarges.
    const QString small = fTemp.write(QStringLiteral("small.png"), Encoded(Filled(40, 30, Red), "png"));
    EXPECT_EQ(TPictureReader(small).read(QSize(100, 100)).size(), QSize(40, 30));
}

TEST_F(PictureReader, RefusesFilesThatDoNotDecode)
{
    // A 400 x 300 PNG, so half of its bytes cut off surely leaves part of the image undecodable.
    const QByteArray png = Encoded(Halves(200, 150, Red, Blue).scaled(400, 300), "png");
    const QString missing = fTemp.file(QStringLiteral("missing.jpg"));
    const QString bomb = fTemp.write(QStringLiteral("bomb.png"), PngDeclaring(60000, 60000));
    QDir().mkpath(fTemp.file(QStringLiteral("folder.png")));
    const struct {
        QString path;
        QString exactly; // empty: string 115 with any reason
    } cases[] = {
        {missing, LangFormat(lang::lsBuildFileMissing, {missing})},
        {fTemp.write(QStringLiteral("x.jpg"), {}), {}},
        {fTemp.write(QStringLiteral(".jpg"), "These are my holiday notes, not a picture.\n"), {}},
        {fTemp.write(QStringLiteral("truncated.png"), png.left(png.size() / 2)), {}},
        {fTemp.file(QStringLiteral("folder.png")), {}},
        {bomb, LangFormat(lang::lsBuildPictureTooLarge, {bomb, 60000, 60000, 268})},
    };
    // Every file is tried once unbounded and once with 40 x 50 bounds. Both paths must raise, and
    // ADD_FAILURE records a read that returned.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (const QSize bounds : {QSize(), QSize(40, 50)}) {
            try {
                TPictureReader reader(c.path);
                bounds.isValid() ? reader.read(bounds) : reader.read();
                ADD_FAILURE() << "read";
            } catch (const EAppError &error) {
                // Files that exist but do not decode only need to name the path in the
                // not-a-picture message, whatever reason follows. The missing file and the
                // oversized one must match their message exactly.
                if (c.exactly.isEmpty())
                    EXPECT_TRUE(IsMessageWithAnyReason(error.message(), lang::lsBuildNotAPicture, {c.path}));
                else
                    EXPECT_EQ(error.message(), c.exactly);
            }
        }
    }
    // The header alone tells the bomb's size, so it is refused before any pixel is decoded.
    EXPECT_EQ(TPictureReader(bomb).size(), QSize(60000, 60000));
}

TEST_F(PictureReader, ReadsPicturesPastQtsDefaultLimitFromSeveralThreads)
{
    // 6000 x 6000 takes 144 MB decoded, past the 128 MB Qt accepts unless told otherwise.
    const QStringList paths = {fTemp.write(QStringLiteral("big.jpg"), Encoded(Filled(6000, 6000, Red), "jpeg")),
                               fTemp.write(QStringLiteral("turned.jpg"), JpegWithOrientation(Filled(90, 60, Blue), 6)),
                               fTemp.write(QStringLiteral("small.png"), Encoded(Filled(30, 20, Blue), "png"))};
    // The orientation-6 JPEG stored as 90 x 60 comes back upright as 60 x 90.
    const QSize expected[] = {{6000, 6000}, {60, 90}, {30, 20}};
    std::vector<QSize> sizes(paths.size() * 2);
    std::vector<std::thread> threads;
    // Six threads, two per file (i % 3). Each writes only its own slot of sizes, so the vector
    // needs no lock.
    for (size_t i = 0; i < sizes.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                sizes[i] = TPictureReader(paths.at(qsizetype(i % 3))).read().size();
            } catch (const EAppError &) { // the size stays invalid
            }
        });
    // All threads are joined before any slot is read.
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], expected[i % 3]) << i;
}
