.class final Lcom/zenvo/flipimage/Pages;
.super Ljava/lang/Object;

# The book's page arithmetic, kept free of the framework so that a desktop test can run this
# very bytecode: which pages stay decoded, what a tap, a drag or a key means, where the strip
# scrolls, what a screen reader hears.


# The power of two to divide a width x height picture by for a screenWidth x screenHeight screen.
# Halves while the halved picture still covers the picture's fitted size on the screen (which is
# when it still reaches the screen's width or height), then while a side exceeds 4096 pixels, so
# that older phones can still draw it as one texture.
.method static sampleSize(IIII)I
    .locals 3

    # v0: sample size, v2: the longest side allowed
    const/4 v0, 0x1
    const/16 v2, 0x1000

    if-lez p2, :done
    if-lez p3, :done

    :next
    shl-int/lit8 v1, v0, 0x1
    div-int v1, p0, v1
    if-ge v1, p2, :halve

    shl-int/lit8 v1, v0, 0x1
    div-int v1, p1, v1
    if-ge v1, p3, :halve

    div-int v1, p0, v0
    if-gt v1, v2, :halve

    div-int v1, p1, v0
    if-gt v1, v2, :halve

    :done
    return v0

    :halve
    shl-int/lit8 v0, v0, 0x1
    goto :next
.end method


# Only the page shown and its two neighbours are worth memory.
.method static keeps(II)Z
    .locals 2

    sub-int v0, p0, p1
    invoke-static {v0}, Ljava/lang/Math;->abs(I)I
    move-result v0
    const/4 v1, 0x1
    if-gt v0, v1, :dropped
    return v1

    :dropped
    const/4 v0, 0x0
    return v0
.end method


# A remembered page, kept within a book of count pages (0 for an empty book).
.method static clampPage(II)I
    .locals 1

    add-int/lit8 v0, p1, -0x1
    if-le p0, v0, :not_past_end
    move p0, v0

    :not_past_end
    if-gez p0, :in_book
    const/4 p0, 0x0

    :in_book
    return p0
.end method


# A tap at x on pages width wide: -1 in the left third (back), 1 in the right third (on),
# 0 in the middle.
.method static tapZone(FF)I
    .locals 2

    const/high16 v0, 0x40400000
    mul-float/2addr v0, p0

    cmpg-float v1, v0, p1
    if-gez v1, :not_left
    const/4 v0, -0x1
    return v0

    :not_left
    const/high16 v1, 0x40000000
    mul-float/2addr v1, p1
    cmpl-float v1, v0, v1
    if-gtz v1, :right
    const/4 v0, 0x0
    return v0

    :right
    const/4 v0, 0x1
    return v0
.end method


# Where a sideways drag of dx on pages width wide leads when the finger lifts: 1 to the next
# page (dragged left), -1 to the previous one, 0 back to where it was when it went no further
# than a fifth of the width.
.method static flipDirection(FF)I
    .locals 2

    invoke-static {p0}, Ljava/lang/Math;->abs(F)F
    move-result v0
    const/high16 v1, 0x40a00000
    mul-float/2addr v0, v1
    cmpl-float v0, v0, p1
    if-gtz v0, :flips
    const/4 v0, 0x0
    return v0

    :flips
    const/4 v0, 0x0
    cmpg-float v0, p0, v0
    if-gez v0, :previous
    const/4 v0, 0x1
    return v0

    :previous
    const/4 v0, -0x1
    return v0
.end method


# The side the next page comes from for a layout direction (Configuration.getLayoutDirection):
# 1, the right, for left to right (0); -1, the left, for right to left (1).
.method static ahead(I)I
    .locals 1

    const/4 v0, 0x1
    if-ne p0, v0, :left_to_right
    const/4 v0, -0x1

    :left_to_right
    return v0
.end method


# The strip's scroll position that centres a cell; the scroll view keeps it in range.
.method static stripScroll(III)I
    .locals 1

    sub-int v0, p2, p1
    div-int/lit8 v0, v0, 0x2
    sub-int v0, p0, v0
    return v0
.end method


# A page of count pages in a text of the string resources, "Picture %1$d of %2$d" or
# "%1$d / %2$d": pages count from 1 there. The numbers take the digits of the phone's language.
.method static describe(Ljava/lang/String;II)Ljava/lang/String;
    .locals 4

    const/4 v0, 0x2
    new-array v0, v0, [Ljava/lang/Object;
    add-int/lit8 v1, p1, 0x1
    invoke-static {v1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    const/4 v2, 0x0
    aput-object v1, v0, v2
    invoke-static {p2}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    const/4 v2, 0x1
    aput-object v1, v0, v2
    invoke-static {p0, v0}, Ljava/lang/String;->format(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method


# The action of a key code (KeyEvent.KEYCODE_*): 1 left, 2 right, 3 page up, 4 page down, 5 up,
# 6 down, 7 zoom in, 8 zoom out; 0 for keys the book leaves alone.
.method static keyAction(I)I
    .locals 2

    # DPAD_UP 19, DPAD_DOWN 20, DPAD_LEFT 21, DPAD_RIGHT 22
    const/16 v0, 0x13
    const/4 v1, 0x5
    if-eq p0, v0, :action
    const/16 v0, 0x14
    const/4 v1, 0x6
    if-eq p0, v0, :action
    const/16 v0, 0x15
    const/4 v1, 0x1
    if-eq p0, v0, :action
    const/16 v0, 0x16
    const/4 v1, 0x2
    if-eq p0, v0, :action

    # PAGE_UP 92, PAGE_DOWN 93
    const/16 v0, 0x5c
    const/4 v1, 0x3
    if-eq p0, v0, :action
    const/16 v0, 0x5d
    const/4 v1, 0x4
    if-eq p0, v0, :action

    # "+": PLUS 81, EQUALS 70 (the plus key without shift), NUMPAD_ADD 157
    const/4 v1, 0x7
    const/16 v0, 0x51
    if-eq p0, v0, :action
    const/16 v0, 0x46
    if-eq p0, v0, :action
    const/16 v0, 0x9d
    if-eq p0, v0, :action

    # "-": MINUS 69, NUMPAD_SUBTRACT 156
    const/16 v1, 0x8
    const/16 v0, 0x45
    if-eq p0, v0, :action
    const/16 v0, 0x9c
    if-eq p0, v0, :action

    const/4 v1, 0x0

    :action
    return v1
.end method
