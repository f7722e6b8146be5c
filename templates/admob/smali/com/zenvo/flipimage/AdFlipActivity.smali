.class public Lcom/zenvo/flipimage/AdFlipActivity;
.super Lcom/zenvo/flipimage/FlipActivity;
.implements Landroid/view/ViewGroup$OnHierarchyChangeListener;
.implements Ljava/lang/Runnable;

# The picture book with room for an ad banner: a container along the bottom, below the pages,
# its ad within the safe area. The container stays collapsed (GONE) while it holds no ad view,
# so the book never shows an empty band; it opens as soon as an ad view is added to it.


# The banner container; an ad view goes in here.
.field banner:Landroid/widget/FrameLayout;

# The publisher id from appconfig.xml, for the ad view.
.field publisherId:Ljava/lang/String;


.method public constructor <init>()V
    .locals 0

    invoke-direct {p0}, Lcom/zenvo/flipimage/FlipActivity;-><init>()V
    return-void
.end method


# The pages above, taking all the height the banner leaves; the banner below.
.method protected wrapContent(Landroid/view/View;)Landroid/view/View;
    .locals 5

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->book:Lcom/zenvo/flipimage/Book;
    iget-object v0, v0, Lcom/zenvo/flipimage/Book;->publishId:Ljava/lang/String;
    iput-object v0, p0, Lcom/zenvo/flipimage/AdFlipActivity;->publisherId:Ljava/lang/String;

    new-instance v0, Landroid/widget/LinearLayout;
    invoke-direct {v0, p0}, Landroid/widget/LinearLayout;-><init>(Landroid/content/Context;)V
    # LinearLayout.VERTICAL
    const/4 v1, 0x1
    invoke-virtual {v0, v1}, Landroid/widget/LinearLayout;->setOrientation(I)V
    const/high16 v1, -0x1000000
    invoke-virtual {v0, v1}, Landroid/view/View;->setBackgroundColor(I)V

    # width MATCH_PARENT, height 0 with weight 1
    new-instance v1, Landroid/widget/LinearLayout$LayoutParams;
    const/4 v2, -0x1
    const/4 v3, 0x0
    const/high16 v4, 0x3f800000
    invoke-direct {v1, v2, v3, v4}, Landroid/widget/LinearLayout$LayoutParams;-><init>(IIF)V
    invoke-virtual {v0, p1, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V

    new-instance v1, Landroid/widget/FrameLayout;
    invoke-direct {v1, p0}, Landroid/widget/FrameLayout;-><init>(Landroid/content/Context;)V
    iput-object v1, p0, Lcom/zenvo/flipimage/AdFlipActivity;->banner:Landroid/widget/FrameLayout;
    const/16 v2, 0x8
    invoke-virtual {v1, v2}, Landroid/view/View;->setVisibility(I)V
    invoke-virtual {v1, p0}, Landroid/view/ViewGroup;->setOnHierarchyChangeListener(Landroid/view/ViewGroup$OnHierarchyChangeListener;)V

    # width MATCH_PARENT, height WRAP_CONTENT
    new-instance v2, Landroid/widget/LinearLayout$LayoutParams;
    const/4 v3, -0x1
    const/4 v4, -0x2
    invoke-direct {v2, v3, v4}, Landroid/widget/LinearLayout$LayoutParams;-><init>(II)V
    invoke-virtual {v0, v1, v2}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V

    return-object v0
.end method


# The container's children change: decide its visibility once the change is complete (during the
# callback a removed child is still counted).
.method public onChildViewAdded(Landroid/view/View;Landroid/view/View;)V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/AdFlipActivity;->banner:Landroid/widget/FrameLayout;
    invoke-virtual {v0, p0}, Landroid/view/View;->post(Ljava/lang/Runnable;)Z
    return-void
.end method


.method public onChildViewRemoved(Landroid/view/View;Landroid/view/View;)V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/AdFlipActivity;->banner:Landroid/widget/FrameLayout;
    invoke-virtual {v0, p0}, Landroid/view/View;->post(Ljava/lang/Runnable;)Z
    return-void
.end method


# Open while the container holds an ad view, collapsed otherwise; nothing once the book has closed.
.method public run()V
    .locals 2

    invoke-virtual {p0}, Lcom/zenvo/flipimage/AdFlipActivity;->isOpen()Z
    move-result v0
    if-nez v0, :open
    return-void

    :open
    iget-object v0, p0, Lcom/zenvo/flipimage/AdFlipActivity;->banner:Landroid/widget/FrameLayout;
    invoke-virtual {v0}, Landroid/view/ViewGroup;->getChildCount()I
    move-result v1
    if-eqz v1, :empty
    const/4 v1, 0x0
    goto :apply
    :empty
    const/16 v1, 0x8
    :apply
    invoke-virtual {v0, v1}, Landroid/view/View;->setVisibility(I)V
    invoke-virtual {p0}, Lcom/zenvo/flipimage/AdFlipActivity;->applySafeArea()V
    return-void
.end method


# The banner keeps its ad within the safe area's sides and above its bottom inset; while it shows,
# the pages end above it and their strip needs no bottom inset of its own.
.method protected applySafeArea()V
    .locals 6

    iget-object v0, p0, Lcom/zenvo/flipimage/FlipActivity;->safeArea:[I
    const/4 v1, 0x0
    aget v1, v0, v1
    const/4 v2, 0x2
    aget v2, v0, v2
    const/4 v3, 0x3
    aget v3, v0, v3
    iget-object v4, p0, Lcom/zenvo/flipimage/AdFlipActivity;->banner:Landroid/widget/FrameLayout;
    const/4 v5, 0x0
    invoke-virtual {v4, v1, v5, v2, v3}, Landroid/view/View;->setPadding(IIII)V

    invoke-virtual {v4}, Landroid/view/View;->getVisibility()I
    move-result v0
    if-nez v0, :pages_at_bottom
    move v3, v5
    :pages_at_bottom
    invoke-virtual {p0, v3}, Lcom/zenvo/flipimage/AdFlipActivity;->placeOverlays(I)V
    return-void
.end method
