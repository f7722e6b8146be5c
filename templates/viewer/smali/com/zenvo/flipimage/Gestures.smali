.class final Lcom/zenvo/flipimage/Gestures;
.super Landroid/view/GestureDetector$SimpleOnGestureListener;
.implements Landroid/view/ScaleGestureDetector$OnScaleGestureListener;
.implements Ljava/lang/Runnable;

# Hands the book what the framework's detectors make of the touches (taps confirmed as single,
# double taps, flings, pinches), and runs each frame of a fling.


.field private final activity:Lcom/zenvo/flipimage/FlipActivity;


.method constructor <init>(Lcom/zenvo/flipimage/FlipActivity;)V
    .locals 0

    invoke-direct {p0}, Landroid/view/GestureDetector$SimpleOnGestureListener;-><init>()V
    iput-object p1, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    return-void
.end method


.method public onSingleTapConfirmed(Landroid/view/MotionEvent;)Z
    .locals 2

    iget-object v0, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {p1}, Landroid/view/MotionEvent;->getX()F
    move-result v1
    invoke-virtual {v0, v1}, Lcom/zenvo/flipimage/FlipActivity;->tapped(F)V
    const/4 v0, 0x1
    return v0
.end method


.method public onDoubleTap(Landroid/view/MotionEvent;)Z
    .locals 3

    iget-object v0, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {p1}, Landroid/view/MotionEvent;->getX()F
    move-result v1
    invoke-virtual {p1}, Landroid/view/MotionEvent;->getY()F
    move-result v2
    invoke-virtual {v0, v1, v2}, Lcom/zenvo/flipimage/FlipActivity;->doubleTapped(FF)V
    const/4 v0, 0x1
    return v0
.end method


.method public onFling(Landroid/view/MotionEvent;Landroid/view/MotionEvent;FF)Z
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {v0, p3, p4}, Lcom/zenvo/flipimage/FlipActivity;->flung(FF)V
    const/4 v0, 0x1
    return v0
.end method


.method public onScaleBegin(Landroid/view/ScaleGestureDetector;)Z
    .locals 1

    const/4 v0, 0x1
    return v0
.end method


.method public onScale(Landroid/view/ScaleGestureDetector;)Z
    .locals 4

    iget-object v0, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {p1}, Landroid/view/ScaleGestureDetector;->getScaleFactor()F
    move-result v1
    invoke-virtual {p1}, Landroid/view/ScaleGestureDetector;->getFocusX()F
    move-result v2
    invoke-virtual {p1}, Landroid/view/ScaleGestureDetector;->getFocusY()F
    move-result v3
    invoke-virtual {v0, v1, v2, v3}, Lcom/zenvo/flipimage/FlipActivity;->pinch(FFF)V
    const/4 v0, 0x1
    return v0
.end method


.method public onScaleEnd(Landroid/view/ScaleGestureDetector;)V
    .locals 0

    return-void
.end method


# One frame of a fling.
.method public run()V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/Gestures;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/FlipActivity;->flingFrame()V
    return-void
.end method
