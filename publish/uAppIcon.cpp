#include "uAppIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Pixels a side of the legacy icon (48 dp) at each density, and the folders aapt names for them.
struct TDensity {
    const char *folder;
    int side;
};
constexpr TDensity cDensities[] = {
    {"drawable", 48}, {"drawable-hdpi-v4", 72}, {"drawable-xhdpi-v4", 96},
    {"drawable-xxhdpi-v4", 144}, {"drawable-xxxhdpi-v4", 192},
};

// The adaptive icon's layers are 108 dp, drawn at xxxhdpi (4 pixels a dp) and scaled by the
// phone; the safe zone is the middle 66 dp.
constexpr int cLayerSide = 432;
constexpr int cSafeSide = 264;
constexpr int cBackgroundSide = 108;

QImage Blank(int side, QRgb fill = 0)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// The picture scaled to fit a box `box` pixels a side, centred on `canvas`.
void DrawFitted(QImage &canvas, const QImage &icon, int box)
{
    const QImage scaled = icon.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((canvas.width() - scaled.width()) / 2, (canvas.height() - scaled.height()) / 2, scaled);
}

QImage Round(const QImage &icon, int side, QRgb background)
{
    QImage disc = Blank(side, background);
    DrawFitted(disc, icon, int(side / std::sqrt(2.0)));
    QImage round = Blank(side);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, side, side);
    painter.setClipPath(circle);
    painter.drawImage(0, 0, disc);
    return round;
}

// White, as opaque as the foreground pixel is and as far as its colour is from the background:
// a themed icon tints it, so the picture's shapes show and its edge colour does not.
QImage Monochrome(const QImage &foreground, QRgb background)
{
    QImage mask = Blank(foreground.width());
    for (int y = 0; y < foreground.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(foreground.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < foreground.width(); ++x) {
            const QRgb p = in[x];
            const int distance = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                           std::abs(qBlue(p) - qBlue(background))});
            out[x] = qRgba(255, 255, 255, qAlpha(p) * std::min(255, 2 * distance) / 255);
        }
    }
    return mask;
}

} // namespace

QRgb IconBackground(const QImage &icon)
{
    const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, green = 0, blue = 0, alpha = 0, count = 0;
    auto add = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        red += qint64(qRed(p)) * qAlpha(p);
        green += qint64(qGreen(p)) * qAlpha(p);
        blue += qint64(qBlue(p)) * qAlpha(p);
        alpha += qAlpha(p);
        ++count;
    };
    const int w = image.width();
    const int h = image.height();
    for (int x = 0; x < w; ++x) {
        add(x, 0);
        if (h > 1)
            add(x, h - 1);
    }
    for (int y = 1; y + 1 < h; ++y) {
        add(0, y);
        if (w > 1)
            add(w - 1, y);
    }
    if (count == 0 || alpha * 2 < count * 255)
        return qRgb(255, 255, 255);
    return qRgb(int((red + alpha / 2) / alpha), int((green + alpha / 2) / alpha), int((blue + alpha / 2) / alpha));
}

QList<TAppIconFile> MakeAppIcons(const QImage &icon)
{
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = IconBackground(source);
    QList<TAppIconFile> files;
    for (const TDensity &density : cDensities) {
        QImage legacy = Blank(density.side);
        DrawFitted(legacy, source, density.side);
        const QString folder = QStringLiteral("res/%1/").arg(QLatin1String(density.folder));
        files.append({folder + QStringLiteral("icon.png"), legacy});
        files.append({folder + QStringLiteral("icon_round.png"), Round(source, density.side, background)});
    }
    QImage foreground = Blank(cLayerSide);
    DrawFitted(foreground, source, cSafeSide);
    files.append({QStringLiteral("res/drawable-nodpi-v4/icon_background.png"), Blank(cBackgroundSide, background)});
    files.append({QStringLiteral("res/drawable-nodpi-v4/icon_monochrome.png"), Monochrome(foreground, background)});
    files.append({QStringLiteral("res/drawable-nodpi-v4/icon_foreground.png"), foreground});
    return files;
}
