#pragma once

// The book's launcher icon in every form a phone asks for, made from one picture.

#include <QImage>
#include <QList>
#include <QString>

// One picture of the icon and where it goes in the package (the compiled template's names).
struct TAppIconFile {
    QString path;
    QImage image;
};

// The colour of the picture's edge, for the adaptive icon's background: the mean of its border
// pixels weighted by their opacity, opaque; white when the border is mostly transparent.
QRgb IconBackground(const QImage &icon);

// The launcher icon's pictures: the legacy icon and the round one at mdpi to xxxhdpi (48 to 192
// pixels, the picture fitted with its aspect kept; the round one a disc of the edge colour with
// the picture inside), and the adaptive icon's layers at 108 dp for xxxhdpi: the background in
// the edge colour, the foreground with the picture fitted into the 66 dp safe zone that no
// launcher's mask cuts, and the monochrome layer for themed icons, an alpha mask of what in the
// foreground differs from the background.
QList<TAppIconFile> MakeAppIcons(const QImage &icon);
