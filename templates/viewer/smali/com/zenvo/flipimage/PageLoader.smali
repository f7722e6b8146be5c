.class final Lcom/zenvo/flipimage/PageLoader;
.super Ljava/lang/Object;
.implements Ljava/lang/Runnable;

# Decodes one picture on the book's loader thread, scaled down to what the screen can show, then
# runs again on the user-interface thread to hand the bitmap to the book.


.field private final activity:Lcom/zenvo/flipimage/FlipActivity;

.field private final assets:Landroid/content/res/AssetManager;

.field private final index:I

.field private final name:Ljava/lang/String;

.field private final screenWidth:I

.field private final screenHeight:I

# The result; null when the picture could not be decoded or was no longer wanted.
.field private bitmap:Landroid/graphics/Bitmap;

# The picture's own size, for zooming up to its pixels and decoding regions of it.
.field private naturalWidth:I

.field private naturalHeight:I

# Set once decoding is over: the next run() delivers.
.field private decoded:Z


# Runs on the user-interface thread: takes everything it needs from the activity now.
.method constructor <init>(Lcom/zenvo/flipimage/FlipActivity;ILjava/lang/String;)V
    .locals 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    iput-object p1, p0, Lcom/zenvo/flipimage/PageLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iput p2, p0, Lcom/zenvo/flipimage/PageLoader;->index:I
    iput-object p3, p0, Lcom/zenvo/flipimage/PageLoader;->name:Ljava/lang/String;

    iget-object v0, p1, Lcom/zenvo/flipimage/FlipActivity;->assets:Landroid/content/res/AssetManager;
    iput-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->assets:Landroid/content/res/AssetManager;

    iget v0, p1, Lcom/zenvo/flipimage/FlipActivity;->screenWidth:I
    iput v0, p0, Lcom/zenvo/flipimage/PageLoader;->screenWidth:I

    iget v0, p1, Lcom/zenvo/flipimage/FlipActivity;->screenHeight:I
    iput v0, p0, Lcom/zenvo/flipimage/PageLoader;->screenHeight:I

    return-void
.end method


# First run, on the loader thread: decode. Second run, on the user-interface thread: deliver.
.method public run()V
    .locals 5

    iget-boolean v0, p0, Lcom/zenvo/flipimage/PageLoader;->decoded:Z
    if-eqz v0, :decode

    iget-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iget v1, p0, Lcom/zenvo/flipimage/PageLoader;->index:I
    iget-object v2, p0, Lcom/zenvo/flipimage/PageLoader;->bitmap:Landroid/graphics/Bitmap;
    iget v3, p0, Lcom/zenvo/flipimage/PageLoader;->naturalWidth:I
    iget v4, p0, Lcom/zenvo/flipimage/PageLoader;->naturalHeight:I
    invoke-virtual {v0, v1, v2, v3, v4}, Lcom/zenvo/flipimage/FlipActivity;->pageLoaded(ILandroid/graphics/Bitmap;II)V
    return-void

    :decode
    # A page the reader has flipped far away from meanwhile is not worth the time.
    iget-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    iget v0, v0, Lcom/zenvo/flipimage/FlipActivity;->current:I
    iget v1, p0, Lcom/zenvo/flipimage/PageLoader;->index:I
    invoke-static {v1, v0}, Lcom/zenvo/flipimage/Pages;->keeps(II)Z
    move-result v0
    if-eqz v0, :deliver

    invoke-direct {p0}, Lcom/zenvo/flipimage/PageLoader;->decode()Landroid/graphics/Bitmap;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->bitmap:Landroid/graphics/Bitmap;

    :deliver
    const/4 v0, 0x1
    iput-boolean v0, p0, Lcom/zenvo/flipimage/PageLoader;->decoded:Z

    iget-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->activity:Lcom/zenvo/flipimage/FlipActivity;
    invoke-virtual {v0, p0}, Landroid/app/Activity;->runOnUiThread(Ljava/lang/Runnable;)V
    return-void
.end method


# The picture, or null when it cannot be read. Reads the size first, then decodes with a sample
# size that fits the screen; when memory still runs out, tries twice more at half the size.
.method private decode()Landroid/graphics/Bitmap;
    .locals 5

    :try_start_decode
    new-instance v0, Landroid/graphics/BitmapFactory$Options;
    invoke-direct {v0}, Landroid/graphics/BitmapFactory$Options;-><init>()V
    const/4 v1, 0x1
    iput-boolean v1, v0, Landroid/graphics/BitmapFactory$Options;->inJustDecodeBounds:Z
    invoke-direct {p0, v0}, Lcom/zenvo/flipimage/PageLoader;->decodeWith(Landroid/graphics/BitmapFactory$Options;)Landroid/graphics/Bitmap;

    iget v1, v0, Landroid/graphics/BitmapFactory$Options;->outWidth:I
    iget v2, v0, Landroid/graphics/BitmapFactory$Options;->outHeight:I
    iput v1, p0, Lcom/zenvo/flipimage/PageLoader;->naturalWidth:I
    iput v2, p0, Lcom/zenvo/flipimage/PageLoader;->naturalHeight:I
    iget v3, p0, Lcom/zenvo/flipimage/PageLoader;->screenWidth:I
    iget v4, p0, Lcom/zenvo/flipimage/PageLoader;->screenHeight:I
    invoke-static {v1, v2, v3, v4}, Lcom/zenvo/flipimage/Pages;->sampleSize(IIII)I
    move-result v1

    # v1: sample size, v2: attempts left
    const/4 v2, 0x3

    :attempt
    new-instance v0, Landroid/graphics/BitmapFactory$Options;
    invoke-direct {v0}, Landroid/graphics/BitmapFactory$Options;-><init>()V
    iput v1, v0, Landroid/graphics/BitmapFactory$Options;->inSampleSize:I
    invoke-direct {p0, v0, v1}, Lcom/zenvo/flipimage/PageLoader;->decodeOrNull(Landroid/graphics/BitmapFactory$Options;I)Landroid/graphics/Bitmap;
    move-result-object v3
    if-nez v3, :decoded

    add-int/lit8 v2, v2, -0x1
    shl-int/lit8 v1, v1, 0x1
    if-gtz v2, :attempt

    :decoded
    return-object v3
    :try_end_decode
    .catch Ljava/lang/Throwable; {:try_start_decode .. :try_end_decode} :unreadable

    :unreadable
    move-exception v0
    const/4 v0, 0x0
    return-object v0
.end method


# Decodes with the given options; null when memory ran out.
.method private decodeOrNull(Landroid/graphics/BitmapFactory$Options;I)Landroid/graphics/Bitmap;
    .locals 1

    :try_start_sampled
    invoke-direct {p0, p1}, Lcom/zenvo/flipimage/PageLoader;->decodeWith(Landroid/graphics/BitmapFactory$Options;)Landroid/graphics/Bitmap;
    move-result-object v0
    :try_end_sampled
    .catch Ljava/lang/OutOfMemoryError; {:try_start_sampled .. :try_end_sampled} :out_of_memory

    return-object v0

    :out_of_memory
    move-exception v0
    const/4 v0, 0x0
    return-object v0
.end method


# One pass of the decoder over the picture's asset; the stream is closed whatever happens.
.method private decodeWith(Landroid/graphics/BitmapFactory$Options;)Landroid/graphics/Bitmap;
    .locals 3

    iget-object v0, p0, Lcom/zenvo/flipimage/PageLoader;->assets:Landroid/content/res/AssetManager;
    iget-object v1, p0, Lcom/zenvo/flipimage/PageLoader;->name:Ljava/lang/String;
    invoke-virtual {v0, v1}, Landroid/content/res/AssetManager;->open(Ljava/lang/String;)Ljava/io/InputStream;
    move-result-object v0

    :try_start_stream
    const/4 v1, 0x0
    invoke-static {v0, v1, p1}, Landroid/graphics/BitmapFactory;->decodeStream(Ljava/io/InputStream;Landroid/graphics/Rect;Landroid/graphics/BitmapFactory$Options;)Landroid/graphics/Bitmap;
    move-result-object v1
    :try_end_stream
    .catchall {:try_start_stream .. :try_end_stream} :failed

    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->close(Ljava/io/InputStream;)V
    return-object v1

    :failed
    move-exception v1
    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->close(Ljava/io/InputStream;)V
    throw v1
.end method

