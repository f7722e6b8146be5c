.class final Lcom/zenvo/flipimage/WindowEdges;
.super Ljava/lang/Object;

# Edge to edge from API 30 on (every call here needs 30; callers check the level): the pictures
# use the whole screen, behind the system bars and the display cutout, and the bars stay hidden
# until a swipe from the edge shows them for a moment. Below 30 the book keeps the older
# full-screen flags, and the window keeps clear of the cutout.


.method private constructor <init>()V
    .locals 0

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method


# Before the content is set: the window no longer fits its content between the bars, and lays
# it out into the cutout on every edge (LAYOUT_IN_DISPLAY_CUTOUT_MODE_ALWAYS 3).
.method static layOut(Landroid/view/Window;)V
    .locals 2

    const/4 v0, 0x0
    invoke-virtual {p0, v0}, Landroid/view/Window;->setDecorFitsSystemWindows(Z)V

    invoke-virtual {p0}, Landroid/view/Window;->getAttributes()Landroid/view/WindowManager$LayoutParams;
    move-result-object v0
    const/4 v1, 0x3
    iput v1, v0, Landroid/view/WindowManager$LayoutParams;->layoutInDisplayCutoutMode:I
    invoke-virtual {p0, v0}, Landroid/view/Window;->setAttributes(Landroid/view/WindowManager$LayoutParams;)V
    return-void
.end method


# Hides the status and navigation bars; a swipe from the edge shows them over the picture for a
# moment (WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE 2).
.method static hideBars(Landroid/view/Window;)V
    .locals 2

    invoke-virtual {p0}, Landroid/view/Window;->getInsetsController()Landroid/view/WindowInsetsController;
    move-result-object v0
    if-eqz v0, :done
    const/4 v1, 0x2
    invoke-interface {v0, v1}, Landroid/view/WindowInsetsController;->setSystemBarsBehavior(I)V
    invoke-static {}, Landroid/view/WindowInsets$Type;->systemBars()I
    move-result v1
    invoke-interface {v0, v1}, Landroid/view/WindowInsetsController;->hide(I)V

    :done
    return-void
.end method


# The safe area's insets {left, top, right, bottom} into out: the system bars wherever they can
# appear (hidden or not, so that the overlays do not jump when a swipe shows them) and the
# display cutout.
.method static safeArea(Landroid/view/WindowInsets;[I)V
    .locals 3

    invoke-static {}, Landroid/view/WindowInsets$Type;->systemBars()I
    move-result v0
    invoke-static {}, Landroid/view/WindowInsets$Type;->displayCutout()I
    move-result v1
    or-int/2addr v0, v1
    invoke-virtual {p0, v0}, Landroid/view/WindowInsets;->getInsetsIgnoringVisibility(I)Landroid/graphics/Insets;
    move-result-object v0

    iget v1, v0, Landroid/graphics/Insets;->left:I
    const/4 v2, 0x0
    aput v1, p1, v2
    iget v1, v0, Landroid/graphics/Insets;->top:I
    const/4 v2, 0x1
    aput v1, p1, v2
    iget v1, v0, Landroid/graphics/Insets;->right:I
    const/4 v2, 0x2
    aput v1, p1, v2
    iget v1, v0, Landroid/graphics/Insets;->bottom:I
    const/4 v2, 0x3
    aput v1, p1, v2
    return-void
.end method
