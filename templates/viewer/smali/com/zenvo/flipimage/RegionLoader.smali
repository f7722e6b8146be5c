.class final Lcom/zenvo/flipimage/RegionLoader;
.super Ljava/lang/Object;
.implements Ljava/lang/Runnable;

# Decodes the part of a picture on the screen at the resolution the zoom needs, on the book's
# loader thread, then runs again on the user-interface thread to hand it to the book. The
# region and sample size come from Viewport, so the result holds no more pixels than the screen.


.field private final activity:Lcom/zenvo/flipimage/FlipActivity;

.field private final assets:Landroid/content/res/AssetManager;

.field private final name:Ljava/lang/String;

# The book's detail token when asked; a request is stale once the picture has moved.
.field private final token:I

# {left, top, right, bottom} in the picture's own pixels.
.field private final region:[I

.field private final sample:I

# The result; null when the region could not be decoded or was no longer wanted.
.field private bitmap:Landroid/graphics/Bitmap;

.field private decoded:Z


.method constructor <init>(Lcom/zenvo/flipimage/FlipActivity;Ljava/lang/String;I[II)V
    .locals 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    iput-object p1, p0, Lcom/zenvo/flipimage/RegionLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iput-object p2, p0, Lcom/zenvo/flipimage/RegionLoader;->name:Ljava/lang/String;
    iput p3, p0, Lcom/zenvo/flipimage/RegionLoader;->token:I
    iput-object p4, p0, Lcom/zenvo/flipimage/RegionLoader;->region:[I
    iput p5, p0, Lcom/zenvo/flipimage/RegionLoader;->sample:I

    iget-object v0, p1, Lcom/zenvo/flipimage/FlipActivity;->assets:Landroid/content/res/AssetManager;
    iput-object v0, p0, Lcom/zenvo/flipimage/RegionLoader;->assets:Landroid/content/res/AssetManager;
    return-void
.end method


# First run, on the loader thread: decode. Second run, on the user-interface thread: deliver.
.method public run()V
    .locals 5

    iget-boolean v0, p0, Lcom/zenvo/flipimage/RegionLoader;->decoded:Z
    if-eqz v0, :decode

    iget-object v0, p0, Lcom/zenvo/flipimage/RegionLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iget v1, p0, Lcom/zenvo/flipimage/RegionLoader;->token:I
    iget-object v2, p0, Lcom/zenvo/flipimage/RegionLoader;->bitmap:Landroid/graphics/Bitmap;
    iget-object v3, p0, Lcom/zenvo/flipimage/RegionLoader;->region:[I
    iget v4, p0, Lcom/zenvo/flipimage/RegionLoader;->sample:I
    invoke-virtual {v0, v1, v2, v3, v4}, Lcom/zenvo/flipimage/FlipActivity;->detailLoaded(ILandroid/graphics/Bitmap;[II)V
    return-void

    :decode
    # The reader may have moved the picture meanwhile.
    iget-object v0, p0, Lcom/zenvo/flipimage/RegionLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iget v0, v0, Lcom/zenvo/flipimage/FlipActivity;->detailToken:I
    iget v1, p0, Lcom/zenvo/flipimage/RegionLoader;->token:I
    if-ne v0, v1, :deliver

    invoke-direct {p0}, Lcom/zenvo/flipimage/RegionLoader;->decode()Landroid/graphics/Bitmap;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/RegionLoader;->bitmap:Landroid/graphics/Bitmap;

    :deliver
    const/4 v0, 0x1
    iput-boolean v0, p0, Lcom/zenvo/flipimage/RegionLoader;->decoded:Z

    iget-object v0, p0, Lcom/zenvo/flipimage/RegionLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {v0, p0}, Landroid/app/Activity;->runOnUiThread(Ljava/lang/Runnable;)V
    return-void
.end method


# The region, or null when it cannot be read or memory runs out; the stream is closed whatever
# happens.
.method private decode()Landroid/graphics/Bitmap;
    .locals 9

    # v0: the stream, v1: the result
    const/4 v0, 0x0
    const/4 v1, 0x0

    :try_start_region
    iget-object v2, p0, Lcom/zenvo/flipimage/RegionLoader;->assets:Landroid/content/res/AssetManager;
    iget-object v3, p0, Lcom/zenvo/flipimage/RegionLoader;->name:Ljava/lang/String;
    invoke-virtual {v2, v3}, Landroid/content/res/AssetManager;->open(Ljava/lang/String;)Ljava/io/InputStream;
    move-result-object v0

    # Not shareable: the decoder copies what it needs from the stream.
    const/4 v2, 0x0
    invoke-static {v0, v2}, Landroid/graphics/BitmapRegionDecoder;->newInstance(Ljava/io/InputStream;Z)Landroid/graphics/BitmapRegionDecoder;
    move-result-object v2

    iget-object v4, p0, Lcom/zenvo/flipimage/RegionLoader;->region:[I
    const/4 v5, 0x0
    aget v5, v4, v5
    const/4 v6, 0x1
    aget v6, v4, v6
    const/4 v7, 0x2
    aget v7, v4, v7
    const/4 v8, 0x3
    aget v8, v4, v8
    new-instance v3, Landroid/graphics/Rect;
    invoke-direct {v3, v5, v6, v7, v8}, Landroid/graphics/Rect;-><init>(IIII)V

    new-instance v4, Landroid/graphics/BitmapFactory$Options;
    invoke-direct {v4}, Landroid/graphics/BitmapFactory$Options;-><init>()V
    iget v5, p0, Lcom/zenvo/flipimage/RegionLoader;->sample:I
    iput v5, v4, Landroid/graphics/BitmapFactory$Options;->inSampleSize:I

    invoke-virtual {v2, v3, v4}, Landroid/graphics/BitmapRegionDecoder;->decodeRegion(Landroid/graphics/Rect;Landroid/graphics/BitmapFactory$Options;)Landroid/graphics/Bitmap;
    move-result-object v1
    invoke-virtual {v2}, Landroid/graphics/BitmapRegionDecoder;->recycle()V
    :try_end_region
    .catch Ljava/lang/Throwable; {:try_start_region .. :try_end_region} :failed

    :close
    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->close(Ljava/io/InputStream;)V
    return-object v1

    :failed
    move-exception v2
    const/4 v1, 0x0
    goto :close
.end method
