.class final Lcom/zenvo/flipimage/StripBack;
.super Ljava/lang/Object;
.implements Landroid/window/OnBackInvokedCallback;

# Back closes the thumbnail strip (API 33 and later; every call here needs 33, and callers check
# the level). The book registers one only while the strip is open, so that otherwise back leaves
# the book and the system can show where back leads before the gesture ends.


.field private final activity:Lcom/zenvo/flipimage/FlipActivity;


.method private constructor <init>(Lcom/zenvo/flipimage/FlipActivity;)V
    .locals 0

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/zenvo/flipimage/StripBack;->activity:Lcom/zenvo/flipimage/FlipActivity;
    return-void
.end method


# Registers a callback for the activity (OnBackInvokedDispatcher.PRIORITY_DEFAULT 0); returns
# it, for unregister().
.method static register(Lcom/zenvo/flipimage/FlipActivity;)Ljava/lang/Object;
    .locals 3

    new-instance v0, Lcom/zenvo/flipimage/StripBack;
    invoke-direct {v0, p0}, Lcom/zenvo/flipimage/StripBack;-><init>(Lcom/zenvo/flipimage/FlipActivity;)V
    invoke-virtual {p0}, Landroid/app/Activity;->getOnBackInvokedDispatcher()Landroid/window/OnBackInvokedDispatcher;
    move-result-object v1
    const/4 v2, 0x0
    invoke-interface {v1, v2, v0}, Landroid/window/OnBackInvokedDispatcher;->registerOnBackInvokedCallback(ILandroid/window/OnBackInvokedCallback;)V
    return-object v0
.end method


.method static unregister(Lcom/zenvo/flipimage/FlipActivity;Ljava/lang/Object;)V
    .locals 1

    check-cast p1, Lcom/zenvo/flipimage/StripBack;
    invoke-virtual {p0}, Landroid/app/Activity;->getOnBackInvokedDispatcher()Landroid/window/OnBackInvokedDispatcher;
    move-result-object v0
    invoke-interface {v0, p1}, Landroid/window/OnBackInvokedDispatcher;->unregisterOnBackInvokedCallback(Landroid/window/OnBackInvokedCallback;)V
    return-void
.end method


.method public onBackInvoked()V
    .locals 1

    iget-object v0, p0, Lcom/zenvo/flipimage/StripBack;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {v0}, Lcom/zenvo/flipimage/FlipActivity;->closeStrip()V
    return-void
.end method
