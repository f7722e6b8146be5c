.class public Lcom/zenvo/flipimage/FlipActivity;
.super Landroid/app/Activity;
.implements Landroid/view/View$OnClickListener;
.implements Landroid/view/View$OnTouchListener;
.implements Landroid/view/View$OnApplyWindowInsetsListener;

# The picture book. One picture fills the screen at a time; swiping, or tapping the left or right
# third, slides to the neighbour; a tap in the middle shows the thumbnail strip when the book has
# one. Pictures are decoded on a loader thread, and only the picture shown and its two
# neighbours are kept in memory. Pinching or a double tap zooms; zoomed, a drag pans, and only a
# drag against an edge the picture already shows flips. Viewport holds the zoom's arithmetic.
#
# Views, all built in code:
#   pages (FrameLayout, black, takes the touches)
#     back, front   two ImageViews: front shows the current picture, back the one sliding in
#     detail        the visible part of a zoomed picture, decoded sharper, over the front view
#     notice        a text shown only when the book has no pictures
#     indicator     "3 / 12", shown briefly after each flip
#     strip         the thumbnails along the bottom (only when appconfig.xml asks for them)
#
# Pictures use the whole screen; the label and the strip keep within the safe area, clear of the
# system bars and the display cutout.


# View constants used below.
#   visibility: VISIBLE 0, INVISIBLE 4, GONE 8
#   layout size: MATCH_PARENT -1, WRAP_CONTENT -2
#   MotionEvent actions: DOWN 0, UP 1, MOVE 2, CANCEL 3, POINTER_DOWN 5
#   importantForAccessibility: NO 2

.field book:Lcom/zenvo/flipimage/Book;

.field assets:Landroid/content/res/AssetManager;

.field count:I

# The page shown; also read by the loader thread to skip pages no longer wanted.
.field volatile current:I

# Decoded pictures by page; null except around the current page.
.field private bitmaps:[Landroid/graphics/Bitmap;

# Pages handed to the loader and not yet back.
.field private loading:[Z

# The loader thread; it also tells whether the book is still open.
.field private loader:Lcom/zenvo/flipimage/Loader;

.field screenWidth:I

.field screenHeight:I

.field private density:F

.field private touchSlop:I

.field private pages:Landroid/widget/FrameLayout;

.field private front:Landroid/widget/ImageView;

.field private back:Landroid/widget/ImageView;

# The page whose picture the back view holds; -1 for none.
.field private backPage:I

.field private indicator:Landroid/widget/TextView;

# The thumbnail strip and its row of cells; null when the book shows no thumbnails.
.field private strip:Landroid/widget/HorizontalScrollView;

.field private stripRow:Landroid/widget/LinearLayout;

# The thumbnails are decoded the first time the strip is shown.
.field private stripFilled:Z

# The touch under way: where it went down, where it was last, and what it has become: 0 not
# yet known (a tap, maybe), 1 a drag of the pages, 2 a pan, 3 a pinch, 4 a pan that flung.
.field private downX:F

.field private downY:F

.field private lastX:F

.field private lastY:F

.field private mode:I

# Zoom and pan of the current picture.
.field private viewport:Lcom/zenvo/flipimage/Viewport;

.field private gestures:Lcom/zenvo/flipimage/Gestures;

.field private scaleDetector:Landroid/view/ScaleGestureDetector;

.field private tapDetector:Landroid/view/GestureDetector;

# The pictures' own sizes by page, known once decoded.
.field private naturalWidths:[I

.field private naturalHeights:[I

.field private detail:Landroid/widget/ImageView;

# Changes whenever the picture moves, so that a region decoded for the old place is dropped;
# read by the loader thread.
.field volatile detailToken:I

# The token of the last region asked for, so that a tap on a resting picture asks no second time.
.field private detailRequested:I

# The texts in the phone's language: "Picture %1$d of %2$d" and the label's "%1$d / %2$d".
.field private pictureText:Ljava/lang/String;

.field private pageText:Ljava/lang/String;

# The side the next page comes from: 1 from the right; -1 from the left, where the phone's
# language is written from right to left (the strip then runs from right to left too).
.field private ahead:I

# The safe area's insets {left, top, right, bottom} in pixels; zero below API 30.
.field safeArea:[I

# The back callback registered while the strip is open (API 33 and later), else null.
.field private stripBack:Ljava/lang/Object;


.method public constructor <init>()V
    .locals 0

    invoke-direct {p0}, Landroid/app/Activity;-><init>()V
    return-void
.end method


# ---- Life cycle -------------------------------------------------------------------------------

.method protected onCreate(Landroid/os/Bundle;)V
    .locals 3

    invoke-super {p0, p1}, Landroid/app/Activity;->onCreate(Landroid/os/Bundle;)V

    invoke-virtual {p0}, Landroid/content/Context;->getAssets()Landroid/content/res/AssetManager;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->assets:Landroid/content/res/AssetManager;

    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->load(Landroid/content/res/AssetManager;)Lcom/zenvo/flipimage/Book;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;

    iget-object v0, v0, Lcom/zenvo/flipimage/Book;->images:[Ljava/lang/String;
    array-length v0, v0
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I

    new-array v1, v0, [Landroid/graphics/Bitmap;
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;

    new-array v1, v0, [Z
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->loading:[Z

    new-array v1, v0, [I
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalWidths:[I
    new-array v1, v0, [I
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalHeights:[I

    new-instance v1, Lcom/zenvo/flipimage/Loader;
    invoke-direct {v1}, Lcom/zenvo/flipimage/Loader;-><init>()V
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->loader:Lcom/zenvo/flipimage/Loader;

    const/4 v1, -0x1
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->backPage:I
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->detailRequested:I

    const/4 v1, 0x4
    new-array v1, v1, [I
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->safeArea:[I

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->measureScreen()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->setUpGestures()V

    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/FlipActivity;->restorePage(Landroid/os/Bundle;)I
    move-result v1
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->applyTitle()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->loadTexts()V

    invoke-virtual {p0}, Landroid/content/Context;->getResources()Landroid/content/res/Resources;
    move-result-object v1
    invoke-virtual {v1}, Landroid/content/res/Resources;->getConfiguration()Landroid/content/res/Configuration;
    move-result-object v1
    invoke-virtual {v1}, Landroid/content/res/Configuration;->getLayoutDirection()I
    move-result v1
    invoke-static {v1}, Lcom/zenvo/flipimage/Pages;->ahead(I)I
    move-result v1
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I

    # Black from the first frame on, before the first picture is decoded.
    invoke-virtual {p0}, Landroid/app/Activity;->getWindow()Landroid/view/Window;
    move-result-object v1
    new-instance v2, Landroid/graphics/drawable/ColorDrawable;
    const/high16 v0, -0x1000000
    invoke-direct {v2, v0}, Landroid/graphics/drawable/ColorDrawable;-><init>(I)V
    invoke-virtual {v1, v2}, Landroid/view/Window;->setBackgroundDrawable(Landroid/graphics/drawable/Drawable;)V

    # The screen stays on while the book is open (WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON).
    const/16 v2, 0x80
    invoke-virtual {v1, v2}, Landroid/view/Window;->addFlags(I)V

    sget v0, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v2, 0x1e
    if-lt v0, v2, :laid_out
    invoke-static {v1}, Lcom/zenvo/flipimage/WindowEdges;->layOut(Landroid/view/Window;)V
    :laid_out

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->buildPages()Landroid/view/View;
    move-result-object v1
    invoke-virtual {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->wrapContent(Landroid/view/View;)Landroid/view/View;
    move-result-object v1
    invoke-virtual {v1, p0}, Landroid/view/View;->setOnApplyWindowInsetsListener(Landroid/view/View$OnApplyWindowInsetsListener;)V
    invoke-virtual {p0, v1}, Landroid/app/Activity;->setContentView(Landroid/view/View;)V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->pageChanged()V

    # After a rotation the strip is back as the reader left it.
    if-eqz p1, :done
    const-string v0, "strip"
    const/4 v1, 0x0
    invoke-virtual {p1, v0, v1}, Landroid/os/Bundle;->getBoolean(Ljava/lang/String;Z)Z
    move-result v0
    if-eqz v0, :done
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showStrip()V

    :done
    return-void
.end method


# The view that becomes the activity's content, given the book's pages. A variant with more
# around the pages (a banner) overrides this.
.method protected wrapContent(Landroid/view/View;)Landroid/view/View;
    .locals 0

    return-object p1
.end method


.method protected onResume()V
    .locals 0

    invoke-super {p0}, Landroid/app/Activity;->onResume()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideSystemBars()V
    return-void
.end method


# The system bars come back after a dialog or the notification shade; hide them again.
.method public onWindowFocusChanged(Z)V
    .locals 0

    invoke-super {p0, p1}, Landroid/app/Activity;->onWindowFocusChanged(Z)V
    if-eqz p1, :done
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideSystemBars()V

    :done
    return-void
.end method


# The book reopens where the reader left it.
.method protected onPause()V
    .locals 3

    invoke-super {p0}, Landroid/app/Activity;->onPause()V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->preferences()Landroid/content/SharedPreferences;
    move-result-object v0
    invoke-interface {v0}, Landroid/content/SharedPreferences;->edit()Landroid/content/SharedPreferences$Editor;
    move-result-object v0
    const-string v1, "page"
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-interface {v0, v1, v2}, Landroid/content/SharedPreferences$Editor;->putInt(Ljava/lang/String;I)Landroid/content/SharedPreferences$Editor;
    move-result-object v0
    invoke-interface {v0}, Landroid/content/SharedPreferences$Editor;->apply()V
    return-void
.end method


.method protected onSaveInstanceState(Landroid/os/Bundle;)V
    .locals 3

    invoke-super {p0, p1}, Landroid/app/Activity;->onSaveInstanceState(Landroid/os/Bundle;)V

    const-string v0, "page"
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-virtual {p1, v0, v1}, Landroid/os/Bundle;->putInt(Ljava/lang/String;I)V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->isStripShown()Z
    move-result v1
    const-string v0, "strip"
    invoke-virtual {p1, v0, v1}, Landroid/os/Bundle;->putBoolean(Ljava/lang/String;Z)V
    return-void
.end method


# From here on every callback still on its way (a decoded page or region, a fling's next frame,
# the banner's check) does nothing, and nothing more goes to the loader thread.
.method protected onDestroy()V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->loader:Lcom/zenvo/flipimage/Loader;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/Loader;->close()V

    invoke-super {p0}, Landroid/app/Activity;->onDestroy()V
    return-void
.end method


# Arrow and page keys flip too (keyboards, remote controls); zoomed, the arrows pan and flip only
# at the picture's edge; "+" and "-" zoom. Back is not a key here: see onBackPressed.
.method public onKeyDown(ILandroid/view/KeyEvent;)Z
    .locals 3

    invoke-static {p1}, Lcom/zenvo/flipimage/Pages;->keyAction(I)I
    move-result v0
    const/4 v1, 0x1
    const/4 v2, -0x1

    if-ne v0, v1, :not_left
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    neg-int v2, v2
    invoke-direct {p0, v1, v2}, Lcom/zenvo/flipimage/FlipActivity;->panOrFlip(II)V
    return v1

    :not_left
    const/4 v2, 0x2
    if-ne v0, v2, :not_right
    const/4 v2, -0x1
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    invoke-direct {p0, v2, v0}, Lcom/zenvo/flipimage/FlipActivity;->panOrFlip(II)V
    return v1

    :not_right
    const/4 v2, 0x3
    if-ne v0, v2, :not_page_up
    const/4 v2, -0x1
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->flip(I)V
    return v1

    :not_page_up
    const/4 v2, 0x4
    if-ne v0, v2, :not_page_down
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->flip(I)V
    return v1

    :not_page_down
    const/4 v2, 0x5
    if-ne v0, v2, :not_up
    const/4 v2, 0x0
    invoke-direct {p0, v2, v1}, Lcom/zenvo/flipimage/FlipActivity;->keyPan(II)Z
    move-result v2
    if-nez v2, :handled
    goto :other

    :not_up
    const/4 v2, 0x6
    if-ne v0, v2, :not_down
    const/4 v0, 0x0
    const/4 v2, -0x1
    invoke-direct {p0, v0, v2}, Lcom/zenvo/flipimage/FlipActivity;->keyPan(II)Z
    move-result v2
    if-nez v2, :handled
    goto :other

    :not_down
    const/4 v2, 0x7
    if-ne v0, v2, :not_zoom_in
    const/high16 v2, 0x3fc00000
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->zoomKey(F)V
    return v1

    :not_zoom_in
    const/16 v2, 0x8
    if-ne v0, v2, :other
    const v2, 0x3f2aaaab
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->zoomKey(F)V
    return v1

    :handled
    return v1

    :other
    invoke-super {p0, p1, p2}, Landroid/app/Activity;->onKeyDown(ILandroid/view/KeyEvent;)Z
    move-result v0
    return v0
.end method


# Below API 33, and on later levels whenever no callback is registered: back closes an open
# strip, else leaves the book.
.method public onBackPressed()V
    .locals 1

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->isStripShown()Z
    move-result v0
    if-eqz v0, :leave
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideStrip()V
    return-void

    :leave
    invoke-super {p0}, Landroid/app/Activity;->onBackPressed()V
    return-void
.end method


# Back from the strip's callback (StripBack).
.method closeStrip()V
    .locals 0

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideStrip()V
    return-void
.end method


# ---- Safe area --------------------------------------------------------------------------------

# The content's insets changed (first layout, a turn, a new window size): the overlays move into
# the new safe area. Below API 30 the window keeps clear of bars and cutout itself.
.method public onApplyWindowInsets(Landroid/view/View;Landroid/view/WindowInsets;)Landroid/view/WindowInsets;
    .locals 2

    sget v0, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v1, 0x1e
    if-lt v0, v1, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->safeArea:[I
    invoke-static {p2, v0}, Lcom/zenvo/flipimage/WindowEdges;->safeArea(Landroid/view/WindowInsets;[I)V
    invoke-virtual {p0}, Lcom/zenvo/flipimage/FlipActivity;->applySafeArea()V

    :done
    return-object p2
.end method


# Places the overlays within the safe area. A variant with a banner below the pages overrides
# this, since the banner then takes the bottom inset.
.method protected applySafeArea()V
    .locals 2

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->safeArea:[I
    const/4 v1, 0x3
    aget v0, v0, v1
    invoke-virtual {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->placeOverlays(I)V
    return-void
.end method


# The label below the top inset and between the side ones; the strip's band reaches the screen's
# edges, its thumbnails keep the side insets and `bottom` pixels above the bottom.
.method placeOverlays(I)V
    .locals 6

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->safeArea:[I
    const/4 v1, 0x0
    aget v1, v0, v1
    const/4 v2, 0x1
    aget v2, v0, v2
    const/4 v3, 0x2
    aget v3, v0, v3

    iget-object v4, p0, Lcom/zenvo/flipimage/FlipActivity;->indicator:Landroid/widget/TextView;
    invoke-virtual {v4}, Landroid/view/View;->getLayoutParams()Landroid/view/ViewGroup$LayoutParams;
    move-result-object v5
    check-cast v5, Landroid/view/ViewGroup$MarginLayoutParams;
    const/16 v0, 0x18
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v0
    add-int/2addr v0, v2
    const/4 v2, 0x0
    invoke-virtual {v5, v1, v0, v3, v2}, Landroid/view/ViewGroup$MarginLayoutParams;->setMargins(IIII)V
    invoke-virtual {v4, v5}, Landroid/view/View;->setLayoutParams(Landroid/view/ViewGroup$LayoutParams;)V

    iget-object v4, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    if-eqz v4, :done
    invoke-virtual {v4, v1, v2, v3, p1}, Landroid/view/View;->setPadding(IIII)V

    :done
    return-void
.end method


# False once onDestroy has run.
.method isOpen()Z
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->loader:Lcom/zenvo/flipimage/Loader;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/Loader;->isOpen()Z
    move-result v0
    return v0
.end method


# ---- Setup ------------------------------------------------------------------------------------

# The real screen size (the bars are hidden) sets the decoding size; density and touch slop
# set the sizes in pixels.
.method private measureScreen()V
    .locals 3

    new-instance v0, Landroid/util/DisplayMetrics;
    invoke-direct {v0}, Landroid/util/DisplayMetrics;-><init>()V

    invoke-virtual {p0}, Landroid/app/Activity;->getWindowManager()Landroid/view/WindowManager;
    move-result-object v1
    invoke-interface {v1}, Landroid/view/WindowManager;->getDefaultDisplay()Landroid/view/Display;
    move-result-object v1
    invoke-virtual {v1, v0}, Landroid/view/Display;->getRealMetrics(Landroid/util/DisplayMetrics;)V

    iget v1, v0, Landroid/util/DisplayMetrics;->widthPixels:I
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->screenWidth:I
    iget v1, v0, Landroid/util/DisplayMetrics;->heightPixels:I
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->screenHeight:I
    iget v1, v0, Landroid/util/DisplayMetrics;->density:F
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->density:F

    invoke-static {p0}, Landroid/view/ViewConfiguration;->get(Landroid/content/Context;)Landroid/view/ViewConfiguration;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/ViewConfiguration;->getScaledTouchSlop()I
    move-result v2
    iput v2, p0, Lcom/zenvo/flipimage/FlipActivity;->touchSlop:I
    return-void
.end method


# The saved state after a rotation, else the page of the last visit, kept within the book.
.method private restorePage(Landroid/os/Bundle;)I
    .locals 3

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->preferences()Landroid/content/SharedPreferences;
    move-result-object v0
    const-string v1, "page"
    const/4 v2, 0x0
    invoke-interface {v0, v1, v2}, Landroid/content/SharedPreferences;->getInt(Ljava/lang/String;I)I
    move-result v0

    if-eqz p1, :clamp
    invoke-virtual {p1, v1, v0}, Landroid/os/Bundle;->getInt(Ljava/lang/String;I)I
    move-result v0

    :clamp
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    invoke-static {v0, v1}, Lcom/zenvo/flipimage/Pages;->clampPage(II)I
    move-result v0
    return v0
.end method


.method private preferences()Landroid/content/SharedPreferences;
    .locals 2

    # Context.MODE_PRIVATE
    const-string v0, "book"
    const/4 v1, 0x0
    invoke-virtual {p0, v0, v1}, Landroid/content/Context;->getSharedPreferences(Ljava/lang/String;I)Landroid/content/SharedPreferences;
    move-result-object v0
    return-object v0
.end method


# The launcher shows the manifest's label; the name from appconfig.xml goes wherever the
# activity's title is shown (the recent-apps list among them).
.method private applyTitle()V
    .locals 2

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-object v0, v0, Lcom/zenvo/flipimage/Book;->name:Ljava/lang/String;
    invoke-virtual {v0}, Ljava/lang/String;->isEmpty()Z
    move-result v1
    if-nez v1, :done

    invoke-virtual {p0, v0}, Landroid/app/Activity;->setTitle(Ljava/lang/CharSequence;)V

    new-instance v1, Landroid/app/ActivityManager$TaskDescription;
    invoke-direct {v1, v0}, Landroid/app/ActivityManager$TaskDescription;-><init>(Ljava/lang/String;)V
    invoke-virtual {p0, v1}, Landroid/app/Activity;->setTaskDescription(Landroid/app/ActivityManager$TaskDescription;)V

    :done
    return-void
.end method


# Immersive, sticky: the bars stay hidden and come back only briefly on a swipe from the edge.
.method private hideSystemBars()V
    .locals 3

    invoke-virtual {p0}, Landroid/app/Activity;->getWindow()Landroid/view/Window;
    move-result-object v0

    sget v1, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v2, 0x1e
    if-lt v1, v2, :flags
    invoke-static {v0}, Lcom/zenvo/flipimage/WindowEdges;->hideBars(Landroid/view/Window;)V
    return-void

    :flags
    invoke-virtual {v0}, Landroid/view/Window;->getDecorView()Landroid/view/View;
    move-result-object v0

    # LAYOUT_STABLE 0x100 | LAYOUT_HIDE_NAVIGATION 0x200 | LAYOUT_FULLSCREEN 0x400
    # | HIDE_NAVIGATION 0x2 | FULLSCREEN 0x4 | IMMERSIVE_STICKY 0x1000
    const/16 v1, 0x1706
    invoke-virtual {v0, v1}, Landroid/view/View;->setSystemUiVisibility(I)V
    return-void
.end method


.method private buildPages()Landroid/view/View;
    .locals 2

    new-instance v0, Landroid/widget/FrameLayout;
    invoke-direct {v0, p0}, Landroid/widget/FrameLayout;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;

    const/high16 v1, -0x1000000
    invoke-virtual {v0, v1}, Landroid/view/View;->setBackgroundColor(I)V
    invoke-virtual {v0, p0}, Landroid/view/View;->setOnTouchListener(Landroid/view/View$OnTouchListener;)V

    # The back view waits hidden until a flip or a drag needs it.
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addPageView()Landroid/widget/ImageView;
    move-result-object v1
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    const/4 v0, 0x4
    invoke-virtual {v1, v0}, Landroid/view/View;->setVisibility(I)V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addPageView()Landroid/widget/ImageView;
    move-result-object v1
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addDetail()V

    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-nez v1, :has_pictures
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addEmptyNotice()V

    :has_pictures
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addIndicator()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->addStrip()V

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    return-object v0
.end method


# A full-size view for one picture, fitted with its aspect kept.
.method private addPageView()Landroid/widget/ImageView;
    .locals 4

    new-instance v0, Landroid/widget/ImageView;
    invoke-direct {v0, p0}, Landroid/widget/ImageView;-><init>(Landroid/content/Context;)V
    sget-object v1, Landroid/widget/ImageView$ScaleType;->FIT_CENTER:Landroid/widget/ImageView$ScaleType;
    invoke-virtual {v0, v1}, Landroid/widget/ImageView;->setScaleType(Landroid/widget/ImageView$ScaleType;)V

    new-instance v1, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v2, -0x1
    invoke-direct {v1, v2, v2}, Landroid/widget/FrameLayout$LayoutParams;-><init>(II)V
    iget-object v3, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v3, v0, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V
    return-object v0
.end method


.method private addEmptyNotice()V
    .locals 4

    new-instance v0, Landroid/widget/TextView;
    invoke-direct {v0, p0}, Landroid/widget/TextView;-><init>(Landroid/content/Context;)V
    # R.string.no_pictures
    const v1, 0x7f030001
    invoke-virtual {v0, v1}, Landroid/widget/TextView;->setText(I)V
    const v1, -0x333334
    invoke-virtual {v0, v1}, Landroid/widget/TextView;->setTextColor(I)V
    # Gravity.CENTER
    const/16 v1, 0x11
    invoke-virtual {v0, v1}, Landroid/widget/TextView;->setGravity(I)V

    new-instance v1, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v2, -0x1
    invoke-direct {v1, v2, v2}, Landroid/widget/FrameLayout$LayoutParams;-><init>(II)V
    iget-object v3, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v3, v0, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V
    return-void
.end method


# "3 / 12" in white on a dark rounded label at the top centre, hidden until the first flip.
.method private addIndicator()V
    .locals 5

    new-instance v0, Landroid/widget/TextView;
    invoke-direct {v0, p0}, Landroid/widget/TextView;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->indicator:Landroid/widget/TextView;

    const/4 v1, -0x1
    invoke-virtual {v0, v1}, Landroid/widget/TextView;->setTextColor(I)V
    # TypedValue.COMPLEX_UNIT_SP, 16 sp
    const/4 v1, 0x2
    const/high16 v2, 0x41800000
    invoke-virtual {v0, v1, v2}, Landroid/widget/TextView;->setTextSize(IF)V

    new-instance v1, Landroid/graphics/drawable/GradientDrawable;
    invoke-direct {v1}, Landroid/graphics/drawable/GradientDrawable;-><init>()V
    const v2, -0x67000000
    invoke-virtual {v1, v2}, Landroid/graphics/drawable/GradientDrawable;->setColor(I)V
    const/16 v2, 0x10
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v2
    int-to-float v2, v2
    invoke-virtual {v1, v2}, Landroid/graphics/drawable/GradientDrawable;->setCornerRadius(F)V
    invoke-virtual {v0, v1}, Landroid/view/View;->setBackground(Landroid/graphics/drawable/Drawable;)V

    const/16 v1, 0xe
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v1
    const/4 v2, 0x6
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v2
    invoke-virtual {v0, v1, v2, v1, v2}, Landroid/view/View;->setPadding(IIII)V

    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setAlpha(F)V

    # A screen reader hears the page announced instead.
    const/4 v1, 0x2
    invoke-virtual {v0, v1}, Landroid/view/View;->setImportantForAccessibility(I)V

    # Gravity.TOP | Gravity.CENTER_HORIZONTAL
    new-instance v1, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v2, -0x2
    const/16 v3, 0x31
    invoke-direct {v1, v2, v2, v3}, Landroid/widget/FrameLayout$LayoutParams;-><init>(III)V
    const/16 v2, 0x18
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v2
    iput v2, v1, Landroid/view/ViewGroup$MarginLayoutParams;->topMargin:I

    iget-object v4, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v4, v0, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V
    return-void
.end method


# The thumbnail strip: a row of cells along the bottom, one per picture, on a dark band. It is
# laid out from the start but invisible, so that it can scroll to the current cell at once.
.method private addStrip()V
    .locals 8

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-boolean v0, v0, Lcom/zenvo/flipimage/Book;->showThumbnail:Z
    if-eqz v0, :done

    new-instance v0, Landroid/widget/HorizontalScrollView;
    invoke-direct {v0, p0}, Landroid/widget/HorizontalScrollView;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setHorizontalScrollBarEnabled(Z)V
    const v1, -0x56000000
    invoke-virtual {v0, v1}, Landroid/view/View;->setBackgroundColor(I)V
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V

    new-instance v1, Landroid/widget/LinearLayout;
    invoke-direct {v1, p0}, Landroid/widget/LinearLayout;-><init>(Landroid/content/Context;)V
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->stripRow:Landroid/widget/LinearLayout;
    const/4 v2, 0x4
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v2
    invoke-virtual {v1, v2, v2, v2, v2}, Landroid/view/View;->setPadding(IIII)V
    invoke-virtual {v0, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;)V

    # v2: page of the cell
    const/4 v2, 0x0

    :next_cell
    iget v3, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-ge v2, v3, :cells_done

    new-instance v3, Landroid/widget/ImageView;
    invoke-direct {v3, p0}, Landroid/widget/ImageView;-><init>(Landroid/content/Context;)V
    sget-object v4, Landroid/widget/ImageView$ScaleType;->FIT_CENTER:Landroid/widget/ImageView$ScaleType;
    invoke-virtual {v3, v4}, Landroid/widget/ImageView;->setScaleType(Landroid/widget/ImageView$ScaleType;)V
    const/4 v4, 0x2
    invoke-direct {p0, v4}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v4
    invoke-virtual {v3, v4, v4, v4, v4}, Landroid/view/View;->setPadding(IIII)V
    invoke-static {v2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v4
    invoke-virtual {v3, v4}, Landroid/view/View;->setTag(Ljava/lang/Object;)V
    invoke-virtual {v3, p0}, Landroid/view/View;->setOnClickListener(Landroid/view/View$OnClickListener;)V
    iget v4, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->describe(I)Ljava/lang/String;
    move-result-object v4
    invoke-virtual {v3, v4}, Landroid/view/View;->setContentDescription(Ljava/lang/CharSequence;)V

    # A cell of 52 x 64 dp keeps the thumbnails' 4:5 shape with a 2 dp frame.
    new-instance v4, Landroid/widget/LinearLayout$LayoutParams;
    const/16 v5, 0x34
    invoke-direct {p0, v5}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v5
    const/16 v6, 0x40
    invoke-direct {p0, v6}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v6
    invoke-direct {v4, v5, v6}, Landroid/widget/LinearLayout$LayoutParams;-><init>(II)V
    const/4 v5, 0x2
    invoke-direct {p0, v5}, Lcom/zenvo/flipimage/FlipActivity;->dp(I)I
    move-result v5
    invoke-virtual {v4, v5, v5, v5, v5}, Landroid/view/ViewGroup$MarginLayoutParams;->setMargins(IIII)V
    invoke-virtual {v1, v3, v4}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V

    add-int/lit8 v2, v2, 0x1
    goto :next_cell

    :cells_done
    # Gravity.BOTTOM
    new-instance v2, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v3, -0x1
    const/4 v4, -0x2
    const/16 v5, 0x50
    invoke-direct {v2, v3, v4, v5}, Landroid/widget/FrameLayout$LayoutParams;-><init>(III)V
    iget-object v3, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v3, v0, v2}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V

    :done
    return-void
.end method


# Density-independent pixels to pixels, rounded.
.method private dp(I)I
    .locals 2

    int-to-float v0, p1
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->density:F
    mul-float/2addr v0, v1
    const/high16 v1, 0x3f000000
    add-float/2addr v0, v1
    float-to-int v0, v0
    return v0
.end method


# ---- Touch ------------------------------------------------------------------------------------

# Touches on the pages that no child took. The detectors see every event first and report
# taps, double taps, flings and pinches; drags and pans are followed here.
.method public onTouch(Landroid/view/View;Landroid/view/MotionEvent;)Z
    .locals 4

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->scaleDetector:Landroid/view/ScaleGestureDetector;
    invoke-virtual {v0, p2}, Landroid/view/ScaleGestureDetector;->onTouchEvent(Landroid/view/MotionEvent;)Z
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->tapDetector:Landroid/view/GestureDetector;
    invoke-virtual {v0, p2}, Landroid/view/GestureDetector;->onTouchEvent(Landroid/view/MotionEvent;)Z

    invoke-virtual {p2}, Landroid/view/MotionEvent;->getActionMasked()I
    move-result v0
    invoke-virtual {p2}, Landroid/view/MotionEvent;->getX()F
    move-result v1
    invoke-virtual {p2}, Landroid/view/MotionEvent;->getY()F
    move-result v2

    if-nez v0, :not_down
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->downX:F
    iput v2, p0, Lcom/zenvo/flipimage/FlipActivity;->downY:F
    iput v1, p0, Lcom/zenvo/flipimage/FlipActivity;->lastX:F
    iput v2, p0, Lcom/zenvo/flipimage/FlipActivity;->lastY:F
    # A touch also stops a fling.
    const/4 v3, 0x0
    iput v3, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    goto :handled

    :not_down
    const/4 v3, 0x5
    if-ne v0, v3, :not_second_finger
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->pinchStarted()V
    goto :handled

    :not_second_finger
    const/4 v3, 0x2
    if-ne v0, v3, :not_move
    invoke-direct {p0, v1, v2}, Lcom/zenvo/flipimage/FlipActivity;->fingerMoved(FF)V
    goto :handled

    :not_move
    # A cancelled touch ends where the finger was last seen.
    const/4 v3, 0x1
    if-eq v0, v3, :lifted
    const/4 v3, 0x3
    if-ne v0, v3, :handled
    :lifted
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->fingerLifted(F)V

    :handled
    const/4 v0, 0x1
    return v0
.end method


# The first move past the touch slop decides what the touch is (Viewport.dragMode); from then
# on the pages follow the finger, or the picture pans under it.
.method private fingerMoved(FF)V
    .locals 4

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    if-nez v0, :decided

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->downX:F
    sub-float v1, p1, v1
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->downY:F
    sub-float v2, p2, v2
    iget v3, p0, Lcom/zenvo/flipimage/FlipActivity;->touchSlop:I
    int-to-float v3, v3
    invoke-virtual {v0, v1, v2, v3}, Lcom/zenvo/flipimage/Viewport;->dragMode(FFF)I
    move-result v0
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I

    const/4 v1, 0x1
    if-ne v0, v1, :decided
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v1}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/ViewPropertyAnimator;->cancel()V

    :decided
    const/4 v1, 0x1
    if-ne v0, v1, :not_drag
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->downX:F
    sub-float v1, p1, v1
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->dragTo(F)V
    goto :done

    :not_drag
    const/4 v1, 0x2
    if-ne v0, v1, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->lastX:F
    sub-float v1, p1, v1
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->lastY:F
    sub-float v2, p2, v2
    invoke-virtual {v0, v1, v2}, Lcom/zenvo/flipimage/Viewport;->panBy(FF)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V

    :done
    iput p1, p0, Lcom/zenvo/flipimage/FlipActivity;->lastX:F
    iput p2, p0, Lcom/zenvo/flipimage/FlipActivity;->lastY:F
    return-void
.end method


# A drag ends in a flip or settles back. A pan or a pinch leaves the picture where it is, which
# is the time to decode it sharper; a fling does that once it comes to rest.
.method private fingerLifted(F)V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    const/4 v1, 0x1
    if-ne v0, v1, :not_dragging
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->downX:F
    sub-float v0, p1, v0
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->endDrag(F)V
    return-void

    :not_dragging
    const/4 v1, 0x4
    if-eq v0, v1, :done
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->requestDetail()V

    :done
    return-void
.end method


# A single tap (confirmed: no double tap followed). Left third: the picture on the left (the
# previous one, or the next where the language runs right to left); right third: the one on the
# right; middle: the thumbnail strip.
.method tapped(F)V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    if-nez v0, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v0}, Landroid/view/View;->getWidth()I
    move-result v0
    int-to-float v0, v0
    invoke-static {p1, v0}, Lcom/zenvo/flipimage/Pages;->tapZone(FF)I
    move-result v0
    if-eqz v0, :middle
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    mul-int/2addr v0, v1
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->flip(I)V
    return-void

    :middle
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->toggleStrip()V

    :done
    return-void
.end method


# The current picture follows the finger by dx from where its pan left it, its neighbour on
# that side beside it. Where there is no neighbour, the picture gives only a little.
.method private dragTo(F)V
    .locals 5

    iget-object v4, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    iget v4, v4, Lcom/zenvo/flipimage/Viewport;->panX:F

    # v0: the neighbour's page: the one on the right when dragging to the left
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    const/4 v1, 0x0
    cmpg-float v1, p1, v1
    if-ltz v1, :from_the_right
    neg-int v2, v2
    :from_the_right
    add-int/2addr v0, v2

    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->isPage(I)Z
    move-result v1
    if-nez v1, :show_neighbour

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    const/high16 v1, 0x40400000
    div-float v1, p1, v1
    add-float/2addr v1, v4
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v0, v1}, Landroid/view/View;->setTranslationX(F)V
    return-void

    :show_neighbour
    # v1: the neighbour's position, one width to the right or left of the current picture
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v1}, Landroid/view/View;->getWidth()I
    move-result v1
    int-to-float v1, v1
    const/4 v2, 0x0
    cmpg-float v2, p1, v2
    if-gez v2, :neighbour_on_the_left
    add-float/2addr v1, p1
    goto :place
    :neighbour_on_the_left
    sub-float v1, p1, v1
    :place
    invoke-direct {p0, v0, v1}, Lcom/zenvo/flipimage/FlipActivity;->placeBack(IF)V

    add-float/2addr v4, p1
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v0, v4}, Landroid/view/View;->setTranslationX(F)V
    return-void
.end method


# The drag flips when the finger went more than a fifth of the width towards a neighbour that
# exists; otherwise it settles. v1 is the side the neighbour comes from.
.method private endDrag(F)V
    .locals 4

    # v0: width
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v0}, Landroid/view/View;->getWidth()I
    move-result v0
    int-to-float v0, v0

    # v1: direction, v2: target page
    invoke-static {p1, v0}, Lcom/zenvo/flipimage/Pages;->flipDirection(FF)I
    move-result v1
    if-eqz v1, :settle
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iget v3, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    mul-int/2addr v3, v1
    add-int/2addr v2, v3
    invoke-direct {p0, v2}, Lcom/zenvo/flipimage/FlipActivity;->isPage(I)Z
    move-result v3
    if-eqz v3, :settle

    # The target stands beside the current picture as the last move left it.
    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/FlipActivity;->dragTo(F)V
    invoke-direct {p0, v2, v1}, Lcom/zenvo/flipimage/FlipActivity;->flipTo(II)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideStrip()V
    return-void

    :settle
    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/FlipActivity;->settleDrag(F)V
    return-void
.end method


# Both pictures slide back from a drag of dx: the neighbour leaves by the side it came from (the
# right one when dragging to the left), the current picture returns to where its pan left it.
.method private settleDrag(F)V
    .locals 3

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v0}, Landroid/view/View;->getWidth()I
    move-result v0
    int-to-float v0, v0

    const/4 v1, 0x0
    cmpg-float v1, p1, v1
    if-ltz v1, :neighbour_on_the_right
    neg-float v0, v0
    :neighbour_on_the_right
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    invoke-direct {p0, v1, v0}, Lcom/zenvo/flipimage/FlipActivity;->slide(Landroid/view/View;F)V

    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    iget v2, v2, Lcom/zenvo/flipimage/Viewport;->panX:F
    invoke-direct {p0, v1, v2}, Lcom/zenvo/flipimage/FlipActivity;->slide(Landroid/view/View;F)V
    return-void
.end method


# ---- Flipping ---------------------------------------------------------------------------------

# One picture forwards (1) or backwards (-1), from a tap or a key; nothing at either end.
.method private flip(I)V
    .locals 3

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    add-int/2addr v0, p1
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->isPage(I)Z
    move-result v1
    if-eqz v1, :done

    # v2: the side the target comes from; it starts one width away there.
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->ahead:I
    mul-int/2addr v2, p1
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v1}, Landroid/view/View;->getWidth()I
    move-result v1
    mul-int/2addr v1, v2
    int-to-float v1, v1
    invoke-direct {p0, v0, v1}, Lcom/zenvo/flipimage/FlipActivity;->placeBack(IF)V

    invoke-direct {p0, v0, v2}, Lcom/zenvo/flipimage/FlipActivity;->flipTo(II)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideStrip()V

    :done
    return-void
.end method


# Puts the picture of a page into the back view at horizontal offset x, fitted, and shows it.
.method private placeBack(IF)V
    .locals 3

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    invoke-virtual {v0}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/ViewPropertyAnimator;->cancel()V
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->unzoom(Landroid/view/View;)V

    # Setting the same picture again on every move would only make garbage.
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->backPage:I
    if-eq v1, p1, :has_picture
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aget-object v1, v1, p1
    invoke-virtual {v0, v1}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V
    iput p1, p0, Lcom/zenvo/flipimage/FlipActivity;->backPage:I
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/FlipActivity;->describe(I)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Landroid/view/View;->setContentDescription(Ljava/lang/CharSequence;)V

    :has_picture
    invoke-virtual {v0, p2}, Landroid/view/View;->setTranslationX(F)V
    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    return-void
.end method


# A view back to fitted and centred (its horizontal place aside).
.method private unzoom(Landroid/view/View;)V
    .locals 1

    const/high16 v0, 0x3f800000
    invoke-virtual {p1, v0}, Landroid/view/View;->setScaleX(F)V
    invoke-virtual {p1, v0}, Landroid/view/View;->setScaleY(F)V
    const/4 v0, 0x0
    invoke-virtual {p1, v0}, Landroid/view/View;->setTranslationY(F)V
    return-void
.end method


# The back view, standing beside the current picture and holding the target, slides in; the
# current picture slides out to the other side. The two views then swap their roles.
.method private flipTo(II)V
    .locals 4

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;

    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iput v2, p0, Lcom/zenvo/flipimage/FlipActivity;->backPage:I
    iput p1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I

    const/4 v2, 0x0
    invoke-direct {p0, v1, v2}, Lcom/zenvo/flipimage/FlipActivity;->slide(Landroid/view/View;F)V

    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v2}, Landroid/view/View;->getWidth()I
    move-result v2
    mul-int/2addr v2, p2
    neg-int v2, v2
    int-to-float v2, v2
    invoke-direct {p0, v0, v2}, Lcom/zenvo/flipimage/FlipActivity;->slide(Landroid/view/View;F)V

    # A zoomed picture shrinks back to fitted on its way out.
    invoke-virtual {v0}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v2
    const/high16 v3, 0x3f800000
    invoke-virtual {v2, v3}, Landroid/view/ViewPropertyAnimator;->scaleX(F)Landroid/view/ViewPropertyAnimator;
    move-result-object v2
    invoke-virtual {v2, v3}, Landroid/view/ViewPropertyAnimator;->scaleY(F)Landroid/view/ViewPropertyAnimator;
    move-result-object v2
    const/4 v3, 0x0
    invoke-virtual {v2, v3}, Landroid/view/ViewPropertyAnimator;->translationY(F)Landroid/view/ViewPropertyAnimator;

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->resetZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->pageChanged()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->announcePage()V
    return-void
.end method


# A short slide of a view to horizontal offset x, slowing down at the end.
.method private slide(Landroid/view/View;F)V
    .locals 3

    invoke-virtual {p1}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v0
    invoke-virtual {v0, p2}, Landroid/view/ViewPropertyAnimator;->translationX(F)Landroid/view/ViewPropertyAnimator;
    move-result-object v0
    const-wide/16 v1, 0xfa
    invoke-virtual {v0, v1, v2}, Landroid/view/ViewPropertyAnimator;->setDuration(J)Landroid/view/ViewPropertyAnimator;
    move-result-object v0
    new-instance v1, Landroid/view/animation/DecelerateInterpolator;
    invoke-direct {v1}, Landroid/view/animation/DecelerateInterpolator;-><init>()V
    invoke-virtual {v0, v1}, Landroid/view/ViewPropertyAnimator;->setInterpolator(Landroid/animation/TimeInterpolator;)Landroid/view/ViewPropertyAnimator;
    return-void
.end method


# Straight to a page, from the thumbnail strip: no slide, the strip stays.
.method private jumpTo(I)V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    if-eq p1, v0, :done
    iput p1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v0}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/ViewPropertyAnimator;->cancel()V
    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setTranslationX(F)V
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aget-object v1, v1, p1
    invoke-virtual {v0, v1}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->resetZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->pageChanged()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->announcePage()V

    :done
    return-void
.end method


.method private isPage(I)Z
    .locals 2

    const/4 v0, 0x0
    if-ltz p1, :done
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-ge p1, v1, :done
    const/4 v0, 0x1

    :done
    return v0
.end method


# After every change of page: drop pictures that are no longer neighbours, load the page and
# its neighbours, show the page number, mark the thumbnail.
.method private pageChanged()V
    .locals 4

    # v0: page
    const/4 v0, 0x0

    :next_page
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-ge v0, v1, :dropped
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-static {v0, v1}, Lcom/zenvo/flipimage/Pages;->keeps(II)Z
    move-result v1
    if-nez v1, :keep
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    const/4 v2, 0x0
    aput-object v2, v1, v0
    :keep
    add-int/lit8 v0, v0, 0x1
    goto :next_page

    :dropped
    # The page shown first, then the next one, the likelier way on.
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->request(I)V
    add-int/lit8 v1, v0, 0x1
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->request(I)V
    add-int/lit8 v1, v0, -0x1
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->request(I)V

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showIndicator()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->markThumbnail()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->describePage()V
    return-void
.end method


# ---- Zoom -------------------------------------------------------------------------------------

# The framework's detectors for pinches, double taps and flings. Quick scale (double tap and
# drag) stays off: a double tap toggles the zoom. Holding the finger still must not end a drag.
.method private setUpGestures()V
    .locals 2

    new-instance v0, Lcom/zenvo/flipimage/Viewport;
    invoke-direct {v0}, Lcom/zenvo/flipimage/Viewport;-><init>()V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;

    new-instance v0, Lcom/zenvo/flipimage/Gestures;
    invoke-direct {v0, p0}, Lcom/zenvo/flipimage/Gestures;-><init>(Lcom/zenvo/flipimage/FlipActivity;)V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->gestures:Lcom/zenvo/flipimage/Gestures;

    new-instance v1, Landroid/view/ScaleGestureDetector;
    invoke-direct {v1, p0, v0}, Landroid/view/ScaleGestureDetector;-><init>(Landroid/content/Context;Landroid/view/ScaleGestureDetector$OnScaleGestureListener;)V
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->scaleDetector:Landroid/view/ScaleGestureDetector;
    const/4 v0, 0x0
    invoke-virtual {v1, v0}, Landroid/view/ScaleGestureDetector;->setQuickScaleEnabled(Z)V

    new-instance v1, Landroid/view/GestureDetector;
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->gestures:Lcom/zenvo/flipimage/Gestures;
    invoke-direct {v1, p0, v0}, Landroid/view/GestureDetector;-><init>(Landroid/content/Context;Landroid/view/GestureDetector$OnGestureListener;)V
    iput-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->tapDetector:Landroid/view/GestureDetector;
    const/4 v0, 0x0
    invoke-virtual {v1, v0}, Landroid/view/GestureDetector;->setIsLongpressEnabled(Z)V
    return-void
.end method


# The sharper region's view: unscaled, its top left corner the pivot, so that scale and
# translation place the region's pixels over the picture's. Nothing for a screen reader.
.method private addDetail()V
    .locals 4

    new-instance v0, Landroid/widget/ImageView;
    invoke-direct {v0, p0}, Landroid/widget/ImageView;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detail:Landroid/widget/ImageView;
    sget-object v1, Landroid/widget/ImageView$ScaleType;->MATRIX:Landroid/widget/ImageView$ScaleType;
    invoke-virtual {v0, v1}, Landroid/widget/ImageView;->setScaleType(Landroid/widget/ImageView$ScaleType;)V
    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setPivotX(F)V
    invoke-virtual {v0, v1}, Landroid/view/View;->setPivotY(F)V
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    const/4 v1, 0x2
    invoke-virtual {v0, v1}, Landroid/view/View;->setImportantForAccessibility(I)V

    new-instance v1, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v2, -0x1
    invoke-direct {v1, v2, v2}, Landroid/widget/FrameLayout$LayoutParams;-><init>(II)V
    iget-object v3, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v3, v0, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V
    return-void
.end method


# A second finger: a drag of the pages under way settles back, and the touch is a pinch now.
.method private pinchStarted()V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    const/4 v1, 0x1
    if-ne v0, v1, :not_dragging
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->lastX:F
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->downX:F
    sub-float/2addr v0, v1
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->settleDrag(F)V

    :not_dragging
    const/4 v0, 0x3
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    return-void
.end method


.method pinch(FFF)V
    .locals 1

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->fitPicture()Z
    move-result v0
    if-eqz v0, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0, p1, p2, p3}, Lcom/zenvo/flipimage/Viewport;->scaleBy(FFF)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V

    :done
    return-void
.end method


.method doubleTapped(FF)V
    .locals 1

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->fitPicture()Z
    move-result v0
    if-eqz v0, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0, p1, p2}, Lcom/zenvo/flipimage/Viewport;->toggle(FF)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->requestDetail()V

    :done
    return-void
.end method


# A pan that ends in a fling keeps moving, one frame at a time.
.method flung(FF)V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    const/4 v1, 0x2
    if-ne v0, v1, :done
    const/4 v0, 0x4
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0, p1, p2}, Lcom/zenvo/flipimage/Viewport;->startFling(FF)V
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->gestures:Lcom/zenvo/flipimage/Gestures;
    invoke-virtual {v0, v1}, Landroid/view/View;->postOnAnimation(Ljava/lang/Runnable;)V

    :done
    return-void
.end method


# One frame of a fling, unless a touch or a flip has ended it meanwhile, or the book has closed.
.method flingFrame()V
    .locals 2

    invoke-virtual {p0}, Lcom/zenvo/flipimage/FlipActivity;->isOpen()Z
    move-result v0
    if-eqz v0, :done
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    const/4 v1, 0x4
    if-ne v0, v1, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/Viewport;->flingFrame()Z
    move-result v0
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V
    if-eqz v0, :at_rest
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->gestures:Lcom/zenvo/flipimage/Gestures;
    invoke-virtual {v0, v1}, Landroid/view/View;->postOnAnimation(Ljava/lang/Runnable;)V
    return-void

    :at_rest
    const/4 v0, 0x0
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->requestDetail()V

    :done
    return-void
.end method


# Tells the viewport the current picture's sizes and the view's; false while the picture is
# not decoded yet, which cannot zoom.
.method private fitPicture()Z
    .locals 8

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aget-object v1, v1, v0
    if-nez v1, :decoded
    const/4 v0, 0x0
    return v0

    :decoded
    invoke-virtual {v1}, Landroid/graphics/Bitmap;->getWidth()I
    move-result v2
    int-to-float v2, v2
    invoke-virtual {v1}, Landroid/graphics/Bitmap;->getHeight()I
    move-result v3
    int-to-float v3, v3
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v1}, Landroid/view/View;->getWidth()I
    move-result v4
    int-to-float v4, v4
    invoke-virtual {v1}, Landroid/view/View;->getHeight()I
    move-result v5
    int-to-float v5, v5
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalWidths:[I
    aget v6, v1, v0
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalHeights:[I
    aget v7, v1, v0
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual/range {v1 .. v7}, Lcom/zenvo/flipimage/Viewport;->setPicture(FFFFII)V
    const/4 v0, 0x1
    return v0
.end method


# The front view scaled and moved as the viewport says; the sharper region no longer fits.
.method private showZoom()V
    .locals 3

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    iget v2, v1, Lcom/zenvo/flipimage/Viewport;->zoom:F
    invoke-virtual {v0, v2}, Landroid/view/View;->setScaleX(F)V
    invoke-virtual {v0, v2}, Landroid/view/View;->setScaleY(F)V
    iget v2, v1, Lcom/zenvo/flipimage/Viewport;->panX:F
    invoke-virtual {v0, v2}, Landroid/view/View;->setTranslationX(F)V
    iget v2, v1, Lcom/zenvo/flipimage/Viewport;->panY:F
    invoke-virtual {v0, v2}, Landroid/view/View;->setTranslationY(F)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideDetail()V
    return-void
.end method


# Drops the sharper region, and any decode of it under way. Runs on every move of a pan: the
# view is touched only when it shows a region.
.method private hideDetail()V
    .locals 2

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detailToken:I
    add-int/lit8 v0, v0, 0x1
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detailToken:I
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detail:Landroid/widget/ImageView;
    invoke-virtual {v0}, Landroid/view/View;->getVisibility()I
    move-result v1
    if-eqz v1, :shown
    return-void

    :shown
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V
    return-void
.end method


# A new page starts fitted; a fling under way ends.
.method private resetZoom()V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/Viewport;->reset()V
    const/4 v0, 0x0
    iput v0, p0, Lcom/zenvo/flipimage/FlipActivity;->mode:I
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideDetail()V
    return-void
.end method


# "+" and "-": zoom by ratio around the middle of the view.
.method private zoomKey(F)V
    .locals 4

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->fitPicture()Z
    move-result v0
    if-eqz v0, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v0}, Landroid/view/View;->getWidth()I
    move-result v1
    div-int/lit8 v1, v1, 0x2
    int-to-float v1, v1
    invoke-virtual {v0}, Landroid/view/View;->getHeight()I
    move-result v2
    div-int/lit8 v2, v2, 0x2
    int-to-float v2, v2
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0, p1, v1, v2}, Lcom/zenvo/flipimage/Viewport;->scaleBy(FFF)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->requestDetail()V

    :done
    return-void
.end method


# An arrow key, zoomed: pans a quarter of the view's width times sx and height times sy; false
# when not zoomed or already at that edge.
.method private keyPan(II)Z
    .locals 4

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/Viewport;->isZoomed()Z
    move-result v1
    if-eqz v1, :done

    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v1}, Landroid/view/View;->getWidth()I
    move-result v2
    mul-int/2addr v2, p1
    div-int/lit8 v2, v2, 0x4
    int-to-float v2, v2
    invoke-virtual {v1}, Landroid/view/View;->getHeight()I
    move-result v3
    mul-int/2addr v3, p2
    div-int/lit8 v3, v3, 0x4
    int-to-float v3, v3

    invoke-virtual {v0, v2, v3}, Lcom/zenvo/flipimage/Viewport;->canPan(FF)Z
    move-result v1
    if-eqz v1, :done
    invoke-virtual {v0, v2, v3}, Lcom/zenvo/flipimage/Viewport;->panBy(FF)V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showZoom()V
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->requestDetail()V
    const/4 v1, 0x1

    :done
    return v1
.end method


# Left and right arrows: pan by sx quarters while the picture can move that way, else flip.
.method private panOrFlip(II)V
    .locals 1

    const/4 v0, 0x0
    invoke-direct {p0, p1, v0}, Lcom/zenvo/flipimage/FlipActivity;->keyPan(II)Z
    move-result v0
    if-nez v0, :done
    invoke-direct {p0, p2}, Lcom/zenvo/flipimage/FlipActivity;->flip(I)V

    :done
    return-void
.end method


# Once the picture rests zoomed past what the page's decode holds, the visible part is decoded
# anew on the loader thread at the resolution the screen shows it.
.method private requestDetail()V
    .locals 7

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aget-object v1, v1, v0
    if-eqz v1, :done

    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v1}, Landroid/graphics/Bitmap;->getWidth()I
    move-result v1
    invoke-virtual {v2, v1}, Lcom/zenvo/flipimage/Viewport;->wantsDetail(I)Z
    move-result v1
    if-eqz v1, :done

    iget v4, p0, Lcom/zenvo/flipimage/FlipActivity;->detailToken:I
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->detailRequested:I
    if-eq v1, v4, :done
    iput v4, p0, Lcom/zenvo/flipimage/FlipActivity;->detailRequested:I

    new-instance v1, Lcom/zenvo/flipimage/RegionLoader;
    iget-object v3, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-object v3, v3, Lcom/zenvo/flipimage/Book;->images:[Ljava/lang/String;
    aget-object v3, v3, v0
    invoke-virtual {v2}, Lcom/zenvo/flipimage/Viewport;->visibleRegion()[I
    move-result-object v5
    invoke-virtual {v2}, Lcom/zenvo/flipimage/Viewport;->detailSample()I
    move-result v6
    move-object v2, p0
    invoke-direct/range {v1 .. v6}, Lcom/zenvo/flipimage/RegionLoader;-><init>(Lcom/zenvo/flipimage/FlipActivity;Ljava/lang/String;I[II)V

    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->loader:Lcom/zenvo/flipimage/Loader;
    invoke-virtual {v2, v1}, Lcom/zenvo/flipimage/Loader;->submit(Ljava/lang/Runnable;)Z

    :done
    return-void
.end method


# A decoded region is back (on the user-interface thread): shown over the picture, unless the
# picture has moved meanwhile.
.method detailLoaded(ILandroid/graphics/Bitmap;[II)V
    .locals 4

    invoke-virtual {p0}, Lcom/zenvo/flipimage/FlipActivity;->isOpen()Z
    move-result v0
    if-eqz v0, :done
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detailToken:I
    if-ne p1, v0, :done
    if-eqz p2, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->detail:Landroid/widget/ImageView;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->viewport:Lcom/zenvo/flipimage/Viewport;
    invoke-virtual {v0, p2}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V

    invoke-virtual {v1, p4}, Lcom/zenvo/flipimage/Viewport;->detailScale(I)F
    move-result v2
    invoke-virtual {v0, v2}, Landroid/view/View;->setScaleX(F)V
    invoke-virtual {v0, v2}, Landroid/view/View;->setScaleY(F)V

    const/4 v2, 0x0
    aget v2, p3, v2
    invoke-virtual {v1, v2}, Lcom/zenvo/flipimage/Viewport;->detailX(I)F
    move-result v2
    invoke-virtual {v0, v2}, Landroid/view/View;->setTranslationX(F)V
    const/4 v2, 0x1
    aget v2, p3, v2
    invoke-virtual {v1, v2}, Lcom/zenvo/flipimage/Viewport;->detailY(I)F
    move-result v2
    invoke-virtual {v0, v2}, Landroid/view/View;->setTranslationY(F)V

    const/4 v2, 0x0
    invoke-virtual {v0, v2}, Landroid/view/View;->setVisibility(I)V

    :done
    return-void
.end method


# ---- Screen readers ---------------------------------------------------------------------------

# The texts of the phone's language from the string resources; the numbers are those fixed in
# res/values/public.xml.
.method private loadTexts()V
    .locals 1

    # R.string.picture_of
    const v0, 0x7f030000
    invoke-virtual {p0, v0}, Landroid/content/Context;->getString(I)Ljava/lang/String;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pictureText:Ljava/lang/String;

    # R.string.page_of
    const v0, 0x7f030002
    invoke-virtual {p0, v0}, Landroid/content/Context;->getString(I)Ljava/lang/String;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pageText:Ljava/lang/String;
    return-void
.end method


# What a screen reader says for a page: "Picture 3 of 12" in the phone's language.
.method private describe(I)Ljava/lang/String;
    .locals 2

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->pictureText:Ljava/lang/String;
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    invoke-static {v0, p1, v1}, Lcom/zenvo/flipimage/Pages;->describe(Ljava/lang/String;II)Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method


# The front view says which picture it shows: "Picture 3 of 12".
.method private describePage()V
    .locals 3

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-eqz v0, :done
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->describe(I)Ljava/lang/String;
    move-result-object v0
    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v2, v0}, Landroid/view/View;->setContentDescription(Ljava/lang/CharSequence;)V

    :done
    return-void
.end method


# After a flip a screen reader says where the reader is now.
.method private announcePage()V
    .locals 3

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->describe(I)Ljava/lang/String;
    move-result-object v0
    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->pages:Landroid/widget/FrameLayout;
    invoke-virtual {v2, v0}, Landroid/view/View;->announceForAccessibility(Ljava/lang/CharSequence;)V
    return-void
.end method


# ---- Loading ----------------------------------------------------------------------------------

# Hands a page to the loader thread unless it is decoded or on its way.
.method private request(I)V
    .locals 3

    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/FlipActivity;->isPage(I)Z
    move-result v0
    if-eqz v0, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aget-object v0, v0, p1
    if-nez v0, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->loading:[Z
    aget-boolean v1, v0, p1
    if-nez v1, :done
    const/4 v1, 0x1
    aput-boolean v1, v0, p1

    new-instance v0, Lcom/zenvo/flipimage/PageLoader;
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-object v1, v1, Lcom/zenvo/flipimage/Book;->images:[Ljava/lang/String;
    aget-object v1, v1, p1
    invoke-direct {v0, p0, p1, v1}, Lcom/zenvo/flipimage/PageLoader;-><init>(Lcom/zenvo/flipimage/FlipActivity;ILjava/lang/String;)V

    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->loader:Lcom/zenvo/flipimage/Loader;
    invoke-virtual {v1, v0}, Lcom/zenvo/flipimage/Loader;->submit(Ljava/lang/Runnable;)Z

    :done
    return-void
.end method


# A decoded page is back (on the user-interface thread) with the picture's own size; bitmap is
# null when it could not be decoded or was no longer wanted.
.method pageLoaded(ILandroid/graphics/Bitmap;II)V
    .locals 2

    invoke-virtual {p0}, Lcom/zenvo/flipimage/FlipActivity;->isOpen()Z
    move-result v0
    if-eqz v0, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->loading:[Z
    const/4 v1, 0x0
    aput-boolean v1, v0, p1

    if-eqz p2, :done

    # The reader may have flipped on meanwhile.
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-static {p1, v0}, Lcom/zenvo/flipimage/Pages;->keeps(II)Z
    move-result v0
    if-eqz v0, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->bitmaps:[Landroid/graphics/Bitmap;
    aput-object p2, v0, p1
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalWidths:[I
    aput p3, v0, p1
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->naturalHeights:[I
    aput p4, v0, p1

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    if-ne p1, v0, :not_shown
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->front:Landroid/widget/ImageView;
    invoke-virtual {v0, p2}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V

    :not_shown
    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->backPage:I
    if-ne p1, v0, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->back:Landroid/widget/ImageView;
    invoke-virtual {v0, p2}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V

    :done
    return-void
.end method


# ---- Page number ------------------------------------------------------------------------------

# Shows "page / count" at once, then fades it out after a second.
.method private showIndicator()V
    .locals 5

    iget v0, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-eqz v0, :done

    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->pageText:Ljava/lang/String;
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-static {v1, v2, v0}, Lcom/zenvo/flipimage/Pages;->describe(Ljava/lang/String;II)Ljava/lang/String;
    move-result-object v1

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->indicator:Landroid/widget/TextView;
    invoke-virtual {v0, v1}, Landroid/widget/TextView;->setText(Ljava/lang/CharSequence;)V

    invoke-virtual {v0}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/ViewPropertyAnimator;->cancel()V
    const/high16 v2, 0x3f800000
    invoke-virtual {v0, v2}, Landroid/view/View;->setAlpha(F)V

    const/4 v2, 0x0
    invoke-virtual {v1, v2}, Landroid/view/ViewPropertyAnimator;->alpha(F)Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    const-wide/16 v2, 0x4b0
    invoke-virtual {v1, v2, v3}, Landroid/view/ViewPropertyAnimator;->setStartDelay(J)Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    const-wide/16 v2, 0x190
    invoke-virtual {v1, v2, v3}, Landroid/view/ViewPropertyAnimator;->setDuration(J)Landroid/view/ViewPropertyAnimator;

    :done
    return-void
.end method


# ---- Thumbnail strip --------------------------------------------------------------------------

.method private isStripShown()Z
    .locals 2

    const/4 v0, 0x0
    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    if-eqz v1, :done
    invoke-virtual {v1}, Landroid/view/View;->getVisibility()I
    move-result v1
    if-nez v1, :done
    const/4 v0, 0x1

    :done
    return v0
.end method


.method private toggleStrip()V
    .locals 1

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->isStripShown()Z
    move-result v0
    if-eqz v0, :show
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->hideStrip()V
    return-void

    :show
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->showStrip()V
    return-void
.end method


# Fades the strip in (a book without thumbnails has none).
.method private showStrip()V
    .locals 4

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    if-eqz v0, :done

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->fillStrip()V

    const/4 v1, 0x0
    invoke-virtual {v0, v1}, Landroid/view/View;->setAlpha(F)V
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    invoke-virtual {v0}, Landroid/view/View;->animate()Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    const/high16 v2, 0x3f800000
    invoke-virtual {v1, v2}, Landroid/view/ViewPropertyAnimator;->alpha(F)Landroid/view/ViewPropertyAnimator;
    move-result-object v1
    const-wide/16 v2, 0xc8
    invoke-virtual {v1, v2, v3}, Landroid/view/ViewPropertyAnimator;->setDuration(J)Landroid/view/ViewPropertyAnimator;

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->markThumbnail()V

    # From API 33 back reaches the book only through a registered callback.
    sget v0, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v1, 0x21
    if-lt v0, v1, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripBack:Ljava/lang/Object;
    if-nez v0, :done
    invoke-static {p0}, Lcom/zenvo/flipimage/StripBack;->register(Lcom/zenvo/flipimage/FlipActivity;)Ljava/lang/Object;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripBack:Ljava/lang/Object;

    :done
    return-void
.end method


.method private hideStrip()V
    .locals 2

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    if-eqz v0, :done
    const/4 v1, 0x4
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V

    sget v0, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v1, 0x21
    if-lt v0, v1, :done
    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripBack:Ljava/lang/Object;
    if-eqz v0, :done
    invoke-static {p0, v0}, Lcom/zenvo/flipimage/StripBack;->unregister(Lcom/zenvo/flipimage/FlipActivity;Ljava/lang/Object;)V
    const/4 v0, 0x0
    iput-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripBack:Ljava/lang/Object;

    :done
    return-void
.end method


# Decodes the thumbnails into their cells, once. They are small (40 x 50 pixels).
.method private fillStrip()V
    .locals 3

    iget-boolean v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripFilled:Z
    if-nez v0, :done
    const/4 v0, 0x1
    iput-boolean v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripFilled:Z

    # v0: page
    const/4 v0, 0x0

    :next_cell
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-ge v0, v1, :done

    iget-object v1, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-object v1, v1, Lcom/zenvo/flipimage/Book;->thumbnails:[Ljava/lang/String;
    aget-object v1, v1, v0
    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/FlipActivity;->decodeThumbnail(Ljava/lang/String;)Landroid/graphics/Bitmap;
    move-result-object v1

    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->stripRow:Landroid/widget/LinearLayout;
    invoke-virtual {v2, v0}, Landroid/view/ViewGroup;->getChildAt(I)Landroid/view/View;
    move-result-object v2
    check-cast v2, Landroid/widget/ImageView;
    invoke-virtual {v2, v1}, Landroid/widget/ImageView;->setImageBitmap(Landroid/graphics/Bitmap;)V

    add-int/lit8 v0, v0, 0x1
    goto :next_cell

    :done
    return-void
.end method


# A thumbnail from the assets; null when it has no name or cannot be read (the cell stays dark).
.method private decodeThumbnail(Ljava/lang/String;)Landroid/graphics/Bitmap;
    .locals 3

    const/4 v0, 0x0
    const/4 v1, 0x0
    invoke-virtual {p1}, Ljava/lang/String;->isEmpty()Z
    move-result v2
    if-nez v2, :done

    :try_start_thumbnail
    iget-object v2, p0, Lcom/zenvo/flipimage/FlipActivity;->assets:Landroid/content/res/AssetManager;
    invoke-virtual {v2, p1}, Landroid/content/res/AssetManager;->open(Ljava/lang/String;)Ljava/io/InputStream;
    move-result-object v0
    invoke-static {v0}, Landroid/graphics/BitmapFactory;->decodeStream(Ljava/io/InputStream;)Landroid/graphics/Bitmap;
    move-result-object v1
    :try_end_thumbnail
    .catch Ljava/lang/Exception; {:try_start_thumbnail .. :try_end_thumbnail} :unreadable

    :close
    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->close(Ljava/io/InputStream;)V

    :done
    return-object v1

    :unreadable
    move-exception v1
    const/4 v1, 0x0
    goto :close
.end method


# Frames the current page's cell in white and, while the strip shows, scrolls it to the middle.
.method private markThumbnail()V
    .locals 6

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->stripRow:Landroid/widget/LinearLayout;
    if-eqz v0, :done

    # v1: page
    const/4 v1, 0x0

    :next_cell
    iget v2, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-ge v1, v2, :marked
    invoke-virtual {v0, v1}, Landroid/view/ViewGroup;->getChildAt(I)Landroid/view/View;
    move-result-object v2
    const/4 v3, 0x0
    iget v4, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    if-ne v1, v4, :paint
    const/4 v3, -0x1
    :paint
    invoke-virtual {v2, v3}, Landroid/view/View;->setBackgroundColor(I)V
    add-int/lit8 v1, v1, 0x1
    goto :next_cell

    :marked
    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;->isStripShown()Z
    move-result v1
    if-eqz v1, :done
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->count:I
    if-eqz v1, :done

    # The cell in the middle; the scroll view keeps the position in range.
    iget v1, p0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    invoke-virtual {v0, v1}, Landroid/view/ViewGroup;->getChildAt(I)Landroid/view/View;
    move-result-object v1
    invoke-virtual {v1}, Landroid/view/View;->getLeft()I
    move-result v2
    invoke-virtual {v1}, Landroid/view/View;->getWidth()I
    move-result v3
    iget-object v4, p0, Lcom/zenvo/flipimage/FlipActivity;->strip:Landroid/widget/HorizontalScrollView;
    invoke-virtual {v4}, Landroid/view/View;->getWidth()I
    move-result v5
    invoke-static {v2, v3, v5}, Lcom/zenvo/flipimage/Pages;->stripScroll(III)I
    move-result v2
    const/4 v3, 0x0
    invoke-virtual {v4, v2, v3}, Landroid/widget/HorizontalScrollView;->smoothScrollTo(II)V

    :done
    return-void
.end method


# A tap on a thumbnail opens its picture.
.method public onClick(Landroid/view/View;)V
    .locals 2

    invoke-virtual {p1}, Landroid/view/View;->getTag()Ljava/lang/Object;
    move-result-object v0
    instance-of v1, v0, Ljava/lang/Integer;
    if-eqz v1, :done
    check-cast v0, Ljava/lang/Integer;
    invoke-virtual {v0}, Ljava/lang/Integer;->intValue()I
    move-result v0
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/FlipActivity;->jumpTo(I)V

    :done
    return-void
.end method
