/*
 * Tests the picture view on its own at 320x240. It loads pictures in the background, keeping only
 * the newest request, and shows a message in the viewport for broken or missing files. It picks an
 * opening zoom, fits width or height, steps and clamps the zoom, and scrolls by dragging or zooms
 * into a dragged band. Pictures are PNGs written to a temporary folder, named after their size, so
 * that dimensions are known exactly.
 */
#include "StripTestSupport.h"
#include "uPreview.h"
#include "uZoom.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

using namespace testsupport;

namespace {

class Preview : public testing::Test {
protected:
    // The language is loaded once for the whole suite, because the failure messages come from it.
    static void SetUpTestSuite() { LoadProgramLanguage(); }
    void SetUp() override
    {
        // The view has a fixed size and is waited on until exposed, so viewport sizes and scroll
        // ranges are real.
        fPreview.resize(320, 240);
        fPreview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fPreview));
    }
    bool Show(const QString &path)
    {
        // The spy is attached before the request, so an emission can't be missed.
        QSignalSpy shown(&fPreview, &TPreview::pictureShown);
        fPreview.showPicture(path);
        return WaitUntil([&] { return shown.count() > 0; });
    }
    QString Picture(int width, int height)
    {
        // Each name is built from the size, e.g. "100x300.png", so asking for the same size twice
        // rewrites one file.
        return WritePicture(fFolder, QStringLiteral("%1x%2.png").arg(width).arg(height), width, height,
                            qRgb(30, 90, 200));
    }
    // A left-button drag over the picture, moving in two steps.
    void Drag(QPoint from, QPoint to)
    {
        QWidget *viewport = fPreview.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // Two moves, to the midpoint and then the end, each sent directly with the left button
        // held.
        for (const QPoint at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    }

    TempFolder fFolder;
    TPreview fPreview;
};

TEST_F(Preview, ShowsOnlyTheNewestPictureAsked)
{
    QSignalSpy shown(&fPreview, &TPreview::pictureShown);
    const QString first = Picture(3000, 2000);
    const QString second = Picture(100, 300);
    fPreview.showPicture(first);
    fPreview.showPicture(second);
    // The second request replaces the first at once: its path is reported while still loading.
    EXPECT_EQ(fPreview.shownPath(), second);
    EXPECT_TRUE(fPreview.isLoading());

    ASSERT_TRUE(WaitUntil([&] { return shown.count() > 0; }));
    // An extra wait gives the large first picture time to finish; it must never emit, leaving one
    // emission, for the second.
    QTest::qWait(300);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toString(), second);
    EXPECT_EQ(fPreview.pictureSize(), QSize(100, 300));
    EXPECT_FALSE(fPreview.isLoading());

    fPreview.clearPicture();
    QCoreApplication::processEvents(); // the scroll bars come and go one turn later
    EXPECT_TRUE(fPreview.shownPath().isEmpty());
    EXPECT_TRUE(fPreview.pictureSize().isEmpty());
    EXPECT_EQ(fPreview.verticalScrollBar()->maximum(), 0);
}

TEST_F(Preview, SaysWhenAPictureCannotBeShown)
{
    QSignalSpy failed(&fPreview, &TPreview::pictureFailed);
    // A text file named .png fails to decode; the failure arrives later, hence the wait.
    const QString broken = fFolder.write("broken.png", "no picture here");
    fPreview.showPicture(broken);
    ASSERT_TRUE(WaitUntil([&] { return failed.count() > 0; }));
    EXPECT_EQ(fPreview.shownPath(), broken);
    EXPECT_TRUE(fPreview.pictureSize().isEmpty());
    auto *message = fPreview.viewport()->findChild<QLabel *>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(broken)) << message->text().toStdString();

    // A later successful picture hides the failure message.
    ASSERT_TRUE(Show(Picture(50, 50)));
    EXPECT_FALSE(message->isVisible());
}

// A missing file shows its own message at once, never the picture shown before.
TEST_F(Preview, SaysWhenAPicturesFileIsGone)
{
    ASSERT_TRUE(Show(Picture(50, 50)));
    QSignalSpy failed(&fPreview, &TPreview::pictureFailed);
    const QString gone = fFolder.file(QStringLiteral("gone.png"));
    fPreview.showPicture(gone);
    // Read without waiting: a missing file is reported at once and leaves nothing loading.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(fPreview.showsMissing());
    EXPECT_EQ(fPreview.shownPath(), gone);
    EXPECT_TRUE(fPreview.pictureSize().isEmpty());
    auto *message = fPreview.viewport()->findChild<QLabel *>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(gone)) << message->text().toStdString();
    EXPECT_FALSE(fPreview.isLoading());
}

// A picture larger than the view opens whole; zooming out stops once the whole picture shows,
// or at the least zoom for one too large for that.
TEST_F(Preview, OpensLargePicturesWholeAndZoomsOutNoFurther)
{
    struct TCase {
        QSize picture;
        bool fitted;
    };
    // 2000x1000 and 300x1200 exceed the view and open fitted, 100x80 opens at 100. 12000x50 is
    // fitted too, but its whole-picture zoom falls below MinZoom and is raised to it.
    const TCase cases[] = {{{2000, 1000}, true}, {{300, 1200}, true}, {{100, 80}, false}, {{12000, 50}, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        // The zoom is set to 250 before each picture, to show that opening picks its own zoom.
        fPreview.setZoom(250);
        ASSERT_TRUE(Show(Picture(c.picture.width(), c.picture.height())));
        // The fit is measured against the view's size without scroll bars.
        const double whole = std::max(MinZoom, WholePictureZoom(c.picture, fPreview.maximumViewportSize()));
        EXPECT_NEAR(fPreview.zoom(), c.fitted ? whole : 100.0, 1e-9);
        QCoreApplication::processEvents(); // the scroll bars come and go one turn later
        // Only a fit above MinZoom is sure to show the whole picture; the very wide one may still
        // scroll.
        if (c.fitted && whole > MinZoom) {
            EXPECT_EQ(fPreview.horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(fPreview.verticalScrollBar()->maximum(), 0);
        }
        fPreview.zoomIn();
        // One step in and ten out must stop at the smaller of whole and 100, never below MinZoom;
        // e.g. 100x80 stops at 100.
        for (int i = 0; i < 10; ++i)
            fPreview.zoomOut();
        EXPECT_NEAR(fPreview.zoom(), std::max(MinZoom, std::min(whole, 100.0)), 1e-9);
        // Even the least zoom must not show as "0%".
        EXPECT_NE(ZoomText(fPreview.zoom()), QStringLiteral("0%"));
    }
}

TEST_F(Preview, FitsThePictureToTheView)
{
    struct TCase {
        QSize picture;
        bool width; // fit width, else fit height
    };
    const TCase cases[] = {{{400, 200}, true}, {{400, 200}, false}, {{200, 800}, true}, {{200, 800}, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height()
                                        << (c.width ? " fit width" : " fit height"));
        ASSERT_TRUE(Show(Picture(c.picture.width(), c.picture.height())));
        // reduction returns to 100 first, so each fit starts from the same zoom.
        fPreview.reduction();
        c.width ? fPreview.fitWidth() : fPreview.fitHeight();
        QCoreApplication::processEvents(); // the scroll bars come and go one turn later
        const double scale = fPreview.zoom() / 100.0;
        if (c.width) {
            EXPECT_EQ(fPreview.horizontalScrollBar()->maximum(), 0);
            // The fitted side matches the viewport within one pixel.
            EXPECT_NEAR(c.picture.width() * scale, fPreview.viewport()->width(), 1.0);
        } else {
            EXPECT_EQ(fPreview.verticalScrollBar()->maximum(), 0);
            EXPECT_NEAR(c.picture.height() * scale, fPreview.viewport()->height(), 1.0);
        }
        EXPECT_DOUBLE_EQ(fPreview.transform().m11(), scale);
    }
    // A wide picture fitted to the width leaves room below: no scroll bar takes any width.
    ASSERT_TRUE(Show(Picture(400, 200)));
    fPreview.fitWidth();
    // Example: with the frame width f, the zoom is 100 * (320 - 2f) / 400, a little under 80. The
    // scaled height is then about 158 of 240, so no vertical bar appears.
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 100.0 * (fPreview.width() - 2 * fPreview.frameWidth()) / 400);
}

TEST_F(Preview, ZoomStepsAndLimits)
{
    QSignalSpy changed(&fPreview, &TPreview::zoomChanged);
    fPreview.setZoom(15);
    // Zooming out from 15 changes nothing; one step in from there reaches 35.
    fPreview.zoomOut();
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 15);
    fPreview.zoomIn();
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 35);
    fPreview.reduction();
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 100);
    // Zero and negative zooms are refused, so the zoom stays at 100.
    fPreview.setZoom(0);
    fPreview.setZoom(-5);
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 100);
    // Too large a zoom is clamped to MaxZoom, and the transform's scale follows.
    fPreview.setZoom(1e9);
    EXPECT_DOUBLE_EQ(fPreview.zoom(), MaxZoom);
    EXPECT_DOUBLE_EQ(fPreview.transform().m11(), MaxZoom / 100);

    QList<double> reported;
    for (const QList<QVariant> &args : std::as_const(changed))
        reported << args.at(0).toDouble();
    // zoomChanged fires once for each real change only: the refused and unchanged calls add
    // nothing to 15, 35, 100, MaxZoom.
    EXPECT_EQ(reported, (QList<double>{15, 35, 100, MaxZoom}));
}

TEST_F(Preview, HandDragScrollsAndCropZoomsIntoTheBand)
{
    ASSERT_TRUE(Show(Picture(2000, 1600)));
    fPreview.reduction(); // at actual size, so there is something to scroll
    EXPECT_EQ(fPreview.mouseMode(), TPreviewMode::vmMoveByHand);
    QScrollBar *across = fPreview.horizontalScrollBar();
    QScrollBar *down = fPreview.verticalScrollBar();
    across->setValue(500);
    down->setValue(500);
    // The drag moves by (-100, -50), so the bars advance by 100 and 50: 500 to 600 and 500 to 550.
    // The zoom stays the same.
    Drag({200, 150}, {100, 100});
    EXPECT_EQ(across->value(), 600);
    EXPECT_EQ(down->value(), 550);
    EXPECT_DOUBLE_EQ(fPreview.zoom(), 100);

    fPreview.setMouseMode(TPreviewMode::vmZoomByCrop);
    const QSize view = fPreview.viewport()->size();
    // A QRect built from two corners includes both, so this band is 101 by 51 pixels.
    const QRect band(QPoint(20, 20), QPoint(120, 70));
    // The band's centre in scene coordinates is taken before the drag; afterwards it must sit at
    // the viewport's centre within 1.5.
    const QPointF centre = fPreview.mapToScene(band.center());
    Drag(band.topLeft(), band.bottomRight());
    // The zoom is the largest at which the whole band fits the viewport.
    EXPECT_NEAR(fPreview.zoom(), 100 * std::min(view.width() / double(band.width()), view.height() / double(band.height())),
                1e-9);
    const QPointF shown = fPreview.mapToScene(fPreview.viewport()->rect().center());
    EXPECT_NEAR(shown.x(), centre.x(), 1.5);
    EXPECT_NEAR(shown.y(), centre.y(), 1.5);
    // The crop mode stays on after use.
    EXPECT_EQ(fPreview.mouseMode(), TPreviewMode::vmZoomByCrop);
}

} // namespace
