#pragma once

// The preview's zoom arithmetic. A zoom is a percentage: 100 shows the picture at its actual
// size. The preview widget only applies what these functions compute.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

constexpr double ReductionZoom = 100;
constexpr double ZoomStep = 20;
// The preview never zooms beyond this, however often the user zooms in or crops.
constexpr double MaxZoom = 10000;
// Nor below this: a smaller picture is no use, and its label would read "0%".
constexpr double MinZoom = 5;

double ZoomIn(double zoom);
// One step down, stopping at `floor`; a zoom already at or below it stays.
double ZoomOut(double zoom, double floor);

// The largest zoom at which the whole picture fits a view of `view` pixels; 100 for an empty
// picture or view.
double WholePictureZoom(QSize picture, QSize view);
// Where zooming out stops: once the whole picture shows (at actual size for one that fits the
// view as it is), and never below MinZoom, which is also the floor without a picture.
double ZoomOutFloor(QSize picture, QSize view);

// The zoom at which the picture's width (height) fills a view of `view` pixels. When the other
// side then overflows the view, a scroll bar of `scrollBarExtent` pixels takes room from it.
// An empty picture or view leaves `zoom` as it is.
double FitWidthZoom(double zoom, QSize picture, QSize view, int scrollBarExtent);
double FitHeightZoom(double zoom, QSize picture, QSize view, int scrollBarExtent);

// The zoom label: the integer part and "%" ("0%" for a zoom too large to write without an
// exponent).
QString ZoomText(double zoom);

struct TCropZoom {
    double zoom;   // the new zoom
    QPointF centre; // the picture point, in picture pixels, to put at the view's centre
};

// Zooming into a rubber band of `band` (view pixels) drawn over a view of `view` pixels that
// shows the picture at `zoom`, its picture point `viewOrigin` at the view's top-left corner.
// The band fills the view on its tighter side. A band narrower or lower than MinCropBand is a
// click, not a crop, and leaves the zoom unchanged.
constexpr int MinCropBand = 4;
TCropZoom CropZoom(double zoom, const QRectF &band, QSize view, const QPointF &viewOrigin);
