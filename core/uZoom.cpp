#include "uZoom.h"

#include "AppUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest zoom at which `side` picture pixels take no more than `room` view pixels: a view
// scales by zoom / 100, and a result a rounding error too large would bring up a scroll bar.
double Largest(int side, int room)
{
    double zoom = 100.0 * room / side;
    while (side * (zoom / 100.0) > room)
        zoom = std::nextafter(zoom, 0.0);
    return zoom;
}

// The zoom at which `side` picture pixels fill `room` view pixels, taking the scroll bar's room
// when the other side (`otherSide` pixels, `otherRoom` of view) then overflows.
double Fit(double zoom, int side, int room, int otherSide, int otherRoom, int scrollBarExtent)
{
    if (side <= 0 || otherSide <= 0 || room <= 0)
        return zoom;
    double fitted = Largest(side, room);
    if (otherSide * (fitted / 100.0) > otherRoom && room > scrollBarExtent)
        fitted = Largest(side, room - scrollBarExtent);
    return std::min(fitted, MaxZoom);
}

} // namespace

double ZoomIn(double zoom) { return zoom + ZoomStep; }

double ZoomOut(double zoom, double floor)
{
    if (zoom <= floor)
        return zoom;
    return std::max(zoom - ZoomStep, floor);
}

double WholePictureZoom(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return ReductionZoom;
    return std::min({Largest(picture.width(), view.width()), Largest(picture.height(), view.height()), MaxZoom});
}

double ZoomOutFloor(QSize picture, QSize view)
{
    if (picture.isEmpty() || view.isEmpty())
        return MinZoom;
    return std::max(MinZoom, std::min(WholePictureZoom(picture, view), ReductionZoom));
}

double FitWidthZoom(double zoom, QSize picture, QSize view, int scrollBarExtent)
{
    return Fit(zoom, picture.width(), view.width(), picture.height(), view.height(), scrollBarExtent);
}

double FitHeightZoom(double zoom, QSize picture, QSize view, int scrollBarExtent)
{
    return Fit(zoom, picture.height(), view.height(), picture.width(), view.width(), scrollBarExtent);
}

QString ZoomText(double zoom) { return FloatToFixedText(zoom, 1, 0) + QLatin1Char('%'); }

TCropZoom CropZoom(double zoom, const QRectF &band, QSize view, const QPointF &viewOrigin)
{
    const double scale = zoom / 100.0;
    const QRectF normal = band.normalized();
    if (normal.width() < MinCropBand || normal.height() < MinCropBand || view.isEmpty() || scale <= 0)
        return {zoom, viewOrigin + QPointF(view.width() / 2.0, view.height() / 2.0) / scale};
    const double factor = std::min(view.width() / normal.width(), view.height() / normal.height());
    return {std::min(zoom * factor, MaxZoom), viewOrigin + normal.center() / scale};
}
