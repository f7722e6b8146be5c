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

double ZoomIn(double zoom);
// A result of 0 or less leaves the zoom unchanged.
double ZoomOut(double zoom);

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
