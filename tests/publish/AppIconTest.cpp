// The launcher icon's forms made from one picture: sizes, the edge colour behind the adaptive
// icon, the safe zone, the monochrome mask and the round icon.

#include "uAppIcon.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRgb cBlue = qRgb(0, 0, 255);
const QRgb cRed = qRgb(255, 0, 0);

// A red picture w x h with a blue frame `frame` pixels wide, or a transparent one.
QImage Framed(int w, int h, int frame, QRgb border)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(border);
    QPainter(&image).fillRect(frame, frame, w - 2 * frame, h - 2 * frame, cRed);
    return image;
}

QImage FileImage(const QList<TAppIconFile> &files, const QString &path)
{
    for (const TAppIconFile &file : files)
        if (file.path == path)
            return file.image;
    ADD_FAILURE() << "no " << path.toStdString();
    return {};
}

TEST(AppIcon, BackgroundIsTheEdgeColourOrWhiteForATransparentEdge)
{
    const struct {
        QImage icon;
        QRgb background;
    } cases[] = {
        {Framed(40, 40, 2, cBlue), cBlue},
        {Framed(1, 1, 0, cRed), cRed},
        {Framed(30, 10, 1, qRgba(0, 0, 255, 0)), qRgb(255, 255, 255)},
        // Half-transparent edge pixels count by their opacity.
        {Framed(40, 40, 2, qRgba(0, 0, 255, 200)), cBlue},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IconBackground(c.icon), c.background) << c.icon.width() << 'x' << c.icon.height();
}

TEST(AppIcon, EveryFormHasItsSizeAndPlace)
{
    const QList<TAppIconFile> files = MakeAppIcons(Framed(300, 150, 10, cBlue));
    const struct {
        const char *path;
        int side;
    } sizes[] = {
        {"res/drawable/icon.png", 48},           {"res/drawable/icon_round.png", 48},
        {"res/drawable-hdpi-v4/icon.png", 72},   {"res/drawable-xhdpi-v4/icon_round.png", 96},
        {"res/drawable-xxhdpi-v4/icon.png", 144}, {"res/drawable-xxxhdpi-v4/icon_round.png", 192},
        {"res/drawable-nodpi-v4/icon_foreground.png", 432}, {"res/drawable-nodpi-v4/icon_monochrome.png", 432},
        {"res/drawable-nodpi-v4/icon_background.png", 108},
    };
    EXPECT_EQ(files.size(), 13);
    for (const auto &s : sizes) {
        const QImage image = FileImage(files, QLatin1String(s.path));
        EXPECT_EQ(image.size(), QSize(s.side, s.side)) << s.path;
    }
    // A wide picture keeps its aspect: transparent above and below.
    const QImage legacy = FileImage(files, QStringLiteral("res/drawable-xxxhdpi-v4/icon.png"));
    EXPECT_EQ(qAlpha(legacy.pixel(96, 10)), 0);
    EXPECT_EQ(legacy.pixel(96, 96), cRed);
}

TEST(AppIcon, AdaptiveLayersKeepThePictureInTheSafeZone)
{
    const QList<TAppIconFile> files = MakeAppIcons(Framed(200, 200, 20, cBlue));
    EXPECT_EQ(FileImage(files, QStringLiteral("res/drawable-nodpi-v4/icon_background.png")).pixel(50, 50), cBlue);

    // The 66 dp safe zone of 108 dp is pixels 84 to 347 of 432.
    const QImage foreground = FileImage(files, QStringLiteral("res/drawable-nodpi-v4/icon_foreground.png"));
    const struct {
        int x, y;
        QRgb colour;
    } pixels[] = {{83, 216, 0}, {216, 83, 0}, {348, 216, 0}, {0, 0, 0}, {86, 216, cBlue}, {216, 216, cRed}, {345, 345, cBlue}};
    for (const auto &p : pixels)
        EXPECT_EQ(foreground.pixel(p.x, p.y), p.colour) << p.x << ',' << p.y;

    // The themed icon shows what differs from the background: the red, not the blue frame.
    const QImage mask = FileImage(files, QStringLiteral("res/drawable-nodpi-v4/icon_monochrome.png"));
    EXPECT_EQ(mask.pixel(216, 216), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(mask.pixel(86, 216)), 0);
    EXPECT_EQ(qAlpha(mask.pixel(10, 10)), 0);
}

TEST(AppIcon, RoundIconIsADiscOfTheEdgeColourAroundThePicture)
{
    const QImage round = FileImage(MakeAppIcons(Framed(100, 100, 5, cBlue)), QStringLiteral("res/drawable-xxxhdpi-v4/icon_round.png"));
    EXPECT_EQ(qAlpha(round.pixel(2, 2)), 0);
    EXPECT_EQ(round.pixel(96, 4), cBlue);
    EXPECT_EQ(round.pixel(96, 96), cRed);
}

} // namespace
