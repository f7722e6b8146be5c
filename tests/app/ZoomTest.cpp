/*
 * Tests the zoom helpers. ZoomIn and ZoomOut step by 20 percentage points, with ZoomOut stopping
 * at a floor, and ZoomText cuts the fraction off the label. WholePictureZoom and ZoomOutFloor give
 * the zoom that shows a whole picture and the least zoom allowed. FitWidthZoom and FitHeightZoom
 * make room for a scroll bar when the other side overflows. CropZoom turns a drawn band into a new
 * zoom and centre. MinZoom and MaxZoom bound the results.
 */
#include "uZoom.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRectF>
#include <QSize>

namespace {

TEST(Zoom, StepsAndLabel)
{
    struct TCase {
        double zoom, floor, in, out;
        const char *label;
    };
    // ZoomIn adds 20 and ZoomOut subtracts 20, stopping at the floor. A zoom already below the
    // floor is left as it is, so 0.5 stays 0.5.
    const TCase cases[] = {
        {100, MinZoom, 120, 80, "100%"},
        {15, MinZoom, 35, MinZoom, "15%"},      // a step below the floor stops on it
        {20, MinZoom, 40, MinZoom, "20%"},
        {20.5, MinZoom, 40.5, MinZoom, "20%"},
        {35.9, MinZoom, 55.9, 15.9, "35%"},     // the fraction is cut off, not rounded
        {40, 23, 60, 23, "40%"},                // stops where the whole picture shows
        {23, 23, 43, 23, "23%"},                // at the floor: unchanged
        {0.5, MinZoom, 20.5, 0.5, "0%"},
        {1e20, MinZoom, 1e20 + 20, 1e20 - 20, "0%"}, // too large to write without an exponent
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_DOUBLE_EQ(ZoomIn(c.zoom), c.in);
        EXPECT_DOUBLE_EQ(ZoomOut(c.zoom, c.floor), c.out);
        EXPECT_EQ(ZoomText(c.zoom), QString::fromLatin1(c.label));
    }
}

TEST(Zoom, ZoomingOutStopsWhereTheWholePictureShows)
{
    struct TCase {
        const char *name;
        QSize picture, view;
        double whole, floor;
    };
    // The whole-picture zoom is the smaller ratio of view to picture. Wide photo: min(800/4000,
    // 600/2000) = 0.2, giving 20. The floor never goes above 100 and never below MinZoom.
    const TCase cases[] = {
        {"wide photo", {4000, 2000}, {800, 600}, 20, 20},
        {"tall photo", {1000, 3000}, {800, 600}, 20, 20},
        {"small picture: actual size", {200, 100}, {800, 600}, 400, 100},
        {"huge picture: never below the least zoom", {100000, 100}, {800, 600}, 0.8, MinZoom},
        {"no picture", {}, {800, 600}, 100, MinZoom},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(WholePictureZoom(c.picture, c.view), c.whole, 1e-9);
        EXPECT_NEAR(ZoomOutFloor(c.picture, c.view), c.floor, 1e-9);
    }
}

TEST(Zoom, FitsWidthAndHeight)
{
    struct TCase {
        const char *name;
        QSize picture, view;
        double width, height;
    };
    constexpr int bar = 15;
    // Wide picture: fitting the width gives 300/400 = 75%. Fitting the height at 300/200 would
    // make it 600 wide, so a horizontal bar takes 15 px, giving (300−15)/200 = 142.5%.
    const TCase cases[] = {
        {"wide picture", {400, 200}, {300, 300}, 75, 100.0 * (300 - bar) / 200},
        {"tall picture", {200, 800}, {300, 300}, 100.0 * (300 - bar) / 200, 37.5},
        {"small picture is enlarged", {100, 100}, {300, 200}, 100.0 * (300 - bar) / 100, 200},
        {"exact fit without a bar", {300, 300}, {300, 300}, 100, 100},
        {"enlarging stops at the ceiling", {1, 1}, {300, 300}, MaxZoom, MaxZoom},
        {"no picture keeps the zoom", {}, {300, 300}, 55, 55},
        {"no view keeps the zoom", {400, 200}, {0, 0}, 55, 55},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(FitWidthZoom(55, c.picture, c.view, bar), c.width);
        EXPECT_DOUBLE_EQ(FitHeightZoom(55, c.picture, c.view, bar), c.height);
    }
}

// A view scales by zoom / 100; a fitted side one rounding error too long brings up a scroll bar.
TEST(Zoom, FittedSideNeverOverflows)
{
    // Every fitted side must be at most the room and within 1e-6 of it, for sides 20–3000 in steps
    // of 7 and three room widths.
    for (int side = 20; side <= 3000; side += 7) {
        for (const int room : {97, 640, 1001}) {
            const double zoom = FitWidthZoom(100, QSize(side, 1), QSize(room, 1000), 0);
            EXPECT_LE(side * (zoom / 100.0), room) << side << " in " << room;
            EXPECT_GT(side * (zoom / 100.0), room - 1e-6) << side << " in " << room;
        }
    }
}

TEST(Zoom, CropFillsTheViewWithTheBand)
{
    struct TCase {
        const char *name;
        double zoom;
        QRectF band;
        QPointF origin;
        double expectedZoom;
        QPointF expectedCentre;
    };
    const QSize view(400, 300);
    // The new zoom is zoom × min(view/band) per side, up to MaxZoom. The centre is origin + band
    // centre / (zoom/100), with the origin in picture units. For "scrolled and zoomed": 200 ×
    // min(400/200, 300/150) = 400, and (50,20) + (100,75)/2 = (100,57.5). A tiny band keeps the
    // zoom and centres on the view's middle: (30,40) + (200,150) = (230,190).
    const TCase cases[] = {
        {"tighter side is the height", 100, {100, 50, 100, 100}, {0, 0}, 300, {150, 100}},
        {"scrolled and zoomed", 200, {0, 0, 200, 150}, {50, 20}, 400, {100, 57.5}},
        {"band drawn backwards", 100, {200, 150, -100, -100}, {0, 0}, 300, {150, 100}},
        {"a click keeps the zoom and centre", 100, {10, 10, 2, 2}, {30, 40}, 100, {230, 190}},
        {"stops at the ceiling", 5000, {0, 0, 10, 10}, {0, 0}, MaxZoom, {0.1, 0.1}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TCropZoom crop = CropZoom(c.zoom, c.band, view, c.origin);
        EXPECT_DOUBLE_EQ(crop.zoom, c.expectedZoom);
        EXPECT_DOUBLE_EQ(crop.centre.x(), c.expectedCentre.x());
        EXPECT_DOUBLE_EQ(crop.centre.y(), c.expectedCentre.y());
    }
}

} // namespace
