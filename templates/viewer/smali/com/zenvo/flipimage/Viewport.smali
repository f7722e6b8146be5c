.class final Lcom/zenvo/flipimage/Viewport;
.super Ljava/lang/Object;

# How the current picture lies on the screen while the reader zooms and pans, kept free of the
# framework so that a desktop test can run this very bytecode. The picture view is scaled by zoom
# around its centre and moved by (panX, panY); zoom 1 is the picture fitted to the view.


.field zoom:F

.field panX:F

.field panY:F

# A fling under way, in pixels a second.
.field private velocityX:F

.field private velocityY:F

# The picture's fitted size, the view's size and the picture's own size in pixels.
.field private fittedW:F

.field private fittedH:F

.field private viewW:F

.field private viewH:F

.field private naturalW:I

.field private naturalH:I

# 4 times the fitted size, or the picture's own pixels where that is larger.
.field private maxZoom:F


.method constructor <init>()V
    .locals 0

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    invoke-virtual {p0}, Lcom/zenvo/flipimage/Viewport;->reset()V
    return-void
.end method


# Fitted, centred, still; no picture to zoom until setPicture().
.method reset()V
    .locals 1

    const/high16 v0, 0x3f800000
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->maxZoom:F
    const/4 v0, 0x0
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->velocityX:F
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->velocityY:F
    return-void
.end method


# The picture shown (its decoded size, and its own size) and the view it is fitted into; keeps
# zoom and pan within the new bounds. Before the view is laid out (size 0) nothing zooms.
.method setPicture(FFFFII)V
    .locals 3

    iput p3, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    iput p4, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    iput p5, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    iput p6, p0, Lcom/zenvo/flipimage/Viewport;->naturalH:I

    div-float v0, p3, p1
    div-float v1, p4, p2
    invoke-static {v0, v1}, Ljava/lang/Math;->min(FF)F
    move-result v0
    mul-float v1, p1, v0
    iput v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    mul-float v2, p2, v0
    iput v2, p0, Lcom/zenvo/flipimage/Viewport;->fittedH:F

    const/high16 v0, 0x3f800000
    const/4 v2, 0x0
    cmpl-float v2, v1, v2
    if-gtz v2, :laid_out
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->maxZoom:F
    goto :clamp

    :laid_out
    int-to-float v0, p5
    div-float/2addr v0, v1
    const/high16 v1, 0x40800000
    invoke-static {v0, v1}, Ljava/lang/Math;->max(FF)F
    move-result v0
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->maxZoom:F

    :clamp
    invoke-direct {p0}, Lcom/zenvo/flipimage/Viewport;->clamp()V
    return-void
.end method


.method isZoomed()Z
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    const v1, 0x3f8020c5
    cmpl-float v0, v0, v1
    if-gtz v0, :zoomed
    const/4 v0, 0x0
    return v0

    :zoomed
    const/4 v0, 0x1
    return v0
.end method


# Zoom within [1, maxZoom]; the pan keeps the picture's edges at or beyond the view's edges
# (a side smaller than the view stays centred).
.method private clamp()V
    .locals 3

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    const/high16 v1, 0x3f800000
    invoke-static {v0, v1}, Ljava/lang/Math;->max(FF)F
    move-result v0
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->maxZoom:F
    invoke-static {v0, v1}, Ljava/lang/Math;->min(FF)F
    move-result v0
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F

    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    invoke-static {v1, v0, v2}, Lcom/zenvo/flipimage/Viewport;->limit(FFF)F
    move-result v1
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    invoke-static {v2, v1}, Lcom/zenvo/flipimage/Viewport;->bound(FF)F
    move-result v1
    iput v1, p0, Lcom/zenvo/flipimage/Viewport;->panX:F

    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedH:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    invoke-static {v1, v0, v2}, Lcom/zenvo/flipimage/Viewport;->limit(FFF)F
    move-result v1
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    invoke-static {v2, v1}, Lcom/zenvo/flipimage/Viewport;->bound(FF)F
    move-result v1
    iput v1, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    return-void
.end method


# How far a side fitted to `side` pixels may move either way at a zoom in a view `view` long.
.method private static limit(FFF)F
    .locals 2

    mul-float v0, p0, p1
    sub-float/2addr v0, p2
    const/high16 v1, 0x40000000
    div-float/2addr v0, v1
    const/4 v1, 0x0
    invoke-static {v0, v1}, Ljava/lang/Math;->max(FF)F
    move-result v0
    return v0
.end method


.method private static bound(FF)F
    .locals 1

    neg-float v0, p1
    invoke-static {p0, v0}, Ljava/lang/Math;->max(FF)F
    move-result v0
    invoke-static {v0, p1}, Ljava/lang/Math;->min(FF)F
    move-result v0
    return v0
.end method


.method panBy(FF)V
    .locals 1

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    add-float/2addr v0, p1
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    add-float/2addr v0, p2
    iput v0, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    invoke-direct {p0}, Lcom/zenvo/flipimage/Viewport;->clamp()V
    return-void
.end method


# Whether a pan by (dx, dy) would move the picture at all; false at the edge it pushes against.
.method canPan(FF)Z
    .locals 4

    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    invoke-static {v0, v1, v2}, Lcom/zenvo/flipimage/Viewport;->limit(FFF)F
    move-result v0
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    add-float v3, v2, p1
    invoke-static {v3, v0}, Lcom/zenvo/flipimage/Viewport;->bound(FF)F
    move-result v3
    cmpl-float v3, v3, v2
    if-nez v3, :moves

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->fittedH:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    invoke-static {v0, v1, v2}, Lcom/zenvo/flipimage/Viewport;->limit(FFF)F
    move-result v0
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    add-float v3, v2, p2
    invoke-static {v3, v0}, Lcom/zenvo/flipimage/Viewport;->bound(FF)F
    move-result v3
    cmpl-float v3, v3, v2
    if-nez v3, :moves

    const/4 v0, 0x0
    return v0

    :moves
    const/4 v0, 0x1
    return v0
.end method


# Multiplies the zoom by ratio (kept within bounds) around the point (x, y) of the view, which
# stays where it is on the picture.
.method scaleBy(FFF)V
    .locals 4

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float v1, v0, p1
    const/high16 v2, 0x3f800000
    invoke-static {v1, v2}, Ljava/lang/Math;->max(FF)F
    move-result v1
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->maxZoom:F
    invoke-static {v1, v2}, Ljava/lang/Math;->min(FF)F
    move-result v1
    iput v1, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F

    # v0: the ratio the bounds allowed
    div-float v0, v1, v0

    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    invoke-static {v2, p2, v1, v0}, Lcom/zenvo/flipimage/Viewport;->zoomedOffset(FFFF)F
    move-result v2
    iput v2, p0, Lcom/zenvo/flipimage/Viewport;->panX:F

    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    invoke-static {v2, p3, v1, v0}, Lcom/zenvo/flipimage/Viewport;->zoomedOffset(FFFF)F
    move-result v2
    iput v2, p0, Lcom/zenvo/flipimage/Viewport;->panY:F

    invoke-direct {p0}, Lcom/zenvo/flipimage/Viewport;->clamp()V
    return-void
.end method


# The offset after zooming by ratio around focus (a position in a view `side` long): the focus,
# measured from the view's centre, stays over the same point of the picture.
.method private static zoomedOffset(FFFF)F
    .locals 2

    const/high16 v0, 0x40000000
    div-float v0, p2, v0
    sub-float v0, p1, v0
    sub-float v1, v0, p0
    mul-float/2addr v1, p3
    sub-float/2addr v0, v1
    return v0
.end method


# A double tap: back to fitted when zoomed, else 2.5 times around the tapped point.
.method toggle(FF)V
    .locals 2

    const/high16 v0, 0x3f800000
    invoke-virtual {p0}, Lcom/zenvo/flipimage/Viewport;->isZoomed()Z
    move-result v1
    if-nez v1, :scale
    const/high16 v0, 0x40200000

    :scale
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    div-float v0, v0, v1
    invoke-virtual {p0, v0, p1, p2}, Lcom/zenvo/flipimage/Viewport;->scaleBy(FFF)V
    return-void
.end method


# What a finger that moved (dx, dy) from where it went down does: 0 nothing yet, 1 drags the
# pages towards a flip, 2 pans the picture. Fitted, only a sideways move past the slop drags.
# Zoomed, every move pans, except a sideways one against an edge the picture already shows:
# that one flips as it would fitted.
.method dragMode(FFF)I
    .locals 3

    invoke-static {p1}, Ljava/lang/Math;->abs(F)F
    move-result v0
    invoke-static {p2}, Ljava/lang/Math;->abs(F)F
    move-result v1
    cmpl-float v2, v0, p3
    if-gtz v2, :moved
    cmpl-float v2, v1, p3
    if-gtz v2, :moved

    :undecided
    const/4 v0, 0x0
    return v0

    :moved
    invoke-virtual {p0}, Lcom/zenvo/flipimage/Viewport;->isZoomed()Z
    move-result v2
    if-nez v2, :zoomed
    cmpl-float v2, v0, p3
    if-lez v2, :undecided
    cmpl-float v2, v0, v1
    if-lez v2, :undecided

    :flip
    const/4 v0, 0x1
    return v0

    :zoomed
    cmpl-float v2, v0, v1
    if-lez v2, :pan
    const/4 v2, 0x0
    invoke-virtual {p0, p1, v2}, Lcom/zenvo/flipimage/Viewport;->canPan(FF)Z
    move-result v2
    if-eqz v2, :flip

    :pan
    const/4 v0, 0x2
    return v0
.end method


.method startFling(FF)V
    .locals 0

    iput p1, p0, Lcom/zenvo/flipimage/Viewport;->velocityX:F
    iput p2, p0, Lcom/zenvo/flipimage/Viewport;->velocityY:F
    return-void
.end method


# One frame (a sixtieth of a second) of a fling: pans and slows down. An axis that runs into
# an edge stops. False once the fling has come to rest.
.method flingFrame()Z
    .locals 5

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    const/high16 v4, 0x42700000
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->velocityX:F
    div-float/2addr v2, v4
    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->velocityY:F
    div-float/2addr v3, v4
    invoke-virtual {p0, v2, v3}, Lcom/zenvo/flipimage/Viewport;->panBy(FF)V

    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->velocityX:F
    invoke-static {v2}, Lcom/zenvo/flipimage/Viewport;->decay(F)F
    move-result v2
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    cmpl-float v4, v4, v0
    if-nez v4, :x_moved
    const/4 v2, 0x0
    :x_moved
    iput v2, p0, Lcom/zenvo/flipimage/Viewport;->velocityX:F

    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->velocityY:F
    invoke-static {v3}, Lcom/zenvo/flipimage/Viewport;->decay(F)F
    move-result v3
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    cmpl-float v4, v4, v1
    if-nez v4, :y_moved
    const/4 v3, 0x0
    :y_moved
    iput v3, p0, Lcom/zenvo/flipimage/Viewport;->velocityY:F

    const/4 v0, 0x0
    cmpl-float v2, v2, v0
    if-nez v2, :moving
    cmpl-float v3, v3, v0
    if-nez v3, :moving
    return v0

    :moving
    const/4 v0, 0x1
    return v0
.end method


# A fling's speed one frame later: 92 per cent, and rest below 20 pixels a second.
.method static decay(F)F
    .locals 2

    const v0, 0x3f6b851f
    mul-float v0, p0, v0
    invoke-static {v0}, Ljava/lang/Math;->abs(F)F
    move-result v1
    const/high16 p0, 0x41a00000
    cmpg-float v1, v1, p0
    if-gez v1, :moving
    const/4 v0, 0x0
    :moving
    return v0
.end method


# ---- The sharper region -----------------------------------------------------------------------

# The part of the picture on the screen, in the picture's own pixels: {left, top, right, bottom}.
.method visibleRegion()[I
    .locals 6

    const/4 v0, 0x4
    new-array v0, v0, [I

    const/4 v1, 0x0
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v3, v4
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    iget v5, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    invoke-static/range {v0 .. v5}, Lcom/zenvo/flipimage/Viewport;->span([IIFFFI)V

    const/4 v1, 0x1
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->fittedH:F
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v3, v4
    iget v4, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    iget v5, p0, Lcom/zenvo/flipimage/Viewport;->naturalH:I
    invoke-static/range {v0 .. v5}, Lcom/zenvo/flipimage/Viewport;->span([IIFFFI)V

    return-object v0
.end method


# One axis of visibleRegion(): the picture, `shown` pixels long on a view `view` long, moved by
# pan, has `natural` pixels; writes the first visible one to out[i] and the end to out[i + 2].
.method private static span([IIFFFI)V
    .locals 4

    # v0: where the picture starts on the view, v1: picture pixels per view pixel
    sub-float v0, p2, p3
    const/high16 v1, 0x40000000
    div-float/2addr v0, v1
    add-float/2addr v0, p4
    int-to-float v1, p5
    div-float/2addr v1, p3

    neg-float v2, v0
    const/4 v3, 0x0
    invoke-static {v2, v3}, Ljava/lang/Math;->max(FF)F
    move-result v2
    mul-float/2addr v2, v1
    float-to-int v2, v2
    aput v2, p0, p1

    sub-float v2, p2, v0
    invoke-static {v2, p3}, Ljava/lang/Math;->min(FF)F
    move-result v2
    mul-float/2addr v2, v1
    float-to-int v2, v2
    add-int/lit8 v2, v2, 0x1
    invoke-static {v2, p5}, Ljava/lang/Math;->min(II)I
    move-result v2
    add-int/lit8 v3, p1, 0x2
    aput v2, p0, v3
    return-void
.end method


# The sample size that decodes the visible region at no more pixels than it covers on the
# screen: the smallest power of two at least the picture's pixels per screen pixel.
.method detailSample()I
    .locals 3

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    int-to-float v0, v0
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v1, v2
    div-float/2addr v0, v1

    const/4 v1, 0x1
    :next
    int-to-float v2, v1
    cmpg-float v2, v2, v0
    if-gez v2, :done
    shl-int/lit8 v1, v1, 0x1
    goto :next

    :done
    return v1
.end method


# Whether decoding the visible region is worth it: zoomed so far that the region's decode holds
# at least twice the pixels of the page's decode, which is bitmapWidth wide.
.method wantsDetail(I)Z
    .locals 2

    invoke-virtual {p0}, Lcom/zenvo/flipimage/Viewport;->isZoomed()Z
    move-result v0
    if-eqz v0, :done
    invoke-virtual {p0}, Lcom/zenvo/flipimage/Viewport;->detailSample()I
    move-result v0
    mul-int/2addr v0, p1
    shl-int/lit8 v0, v0, 0x1
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    if-gt v0, v1, :blurred
    const/4 v0, 0x1
    return v0

    :blurred
    const/4 v0, 0x0

    :done
    return v0
.end method


# Screen pixels per pixel of a region decoded with the given sample size.
.method detailScale(I)F
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v0, v1
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    int-to-float v1, v1
    div-float/2addr v0, v1
    int-to-float v1, p1
    mul-float/2addr v0, v1
    return v0
.end method


# Where on the view the picture's own pixel column `left` (row `top`) lies.
.method detailX(I)F
    .locals 4

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->viewW:F
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedW:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v1, v2
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panX:F
    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->naturalW:I
    invoke-static {v0, v1, v2, v3, p1}, Lcom/zenvo/flipimage/Viewport;->place(FFFII)F
    move-result v0
    return v0
.end method


.method detailY(I)F
    .locals 4

    iget v0, p0, Lcom/zenvo/flipimage/Viewport;->viewH:F
    iget v1, p0, Lcom/zenvo/flipimage/Viewport;->fittedH:F
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->zoom:F
    mul-float/2addr v1, v2
    iget v2, p0, Lcom/zenvo/flipimage/Viewport;->panY:F
    iget v3, p0, Lcom/zenvo/flipimage/Viewport;->naturalH:I
    invoke-static {v0, v1, v2, v3, p1}, Lcom/zenvo/flipimage/Viewport;->place(FFFII)F
    move-result v0
    return v0
.end method


# The view position of pixel `at` of a picture `natural` pixels long, shown `shown` long on a
# view `view` long and moved by pan.
.method private static place(FFFII)F
    .locals 2

    sub-float v0, p0, p1
    const/high16 v1, 0x40000000
    div-float/2addr v0, v1
    add-float/2addr v0, p2
    int-to-float v1, p4
    mul-float/2addr v1, p1
    int-to-float p3, p3
    div-float/2addr v1, p3
    add-float/2addr v0, v1
    return v0
.end method
