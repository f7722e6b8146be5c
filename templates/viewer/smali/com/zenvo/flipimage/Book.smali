.class final Lcom/zenvo/flipimage/Book;
.super Ljava/lang/Object;

# What the build put into the assets: the pictures of images.xml in reading order with their
# thumbnails, and the settings of appconfig.xml.
#
#   <images><image thumbnail="thumbnail0.png"><![CDATA[images0.png]]></image>...</images>
#   <application><applicationName>..</applicationName><publishId>..</publishId>
#                <showThumbnail>True|False</showThumbnail></application>


# Picture file names in the assets, in reading order.
.field images:[Ljava/lang/String;

# Thumbnail file names, one per picture; empty where a picture has none.
.field thumbnails:[Ljava/lang/String;

# The app's name as the user typed it; empty when not set.
.field name:Ljava/lang/String;

# The ad publisher id; empty when not set.
.field publishId:Ljava/lang/String;

.field showThumbnail:Z

# Filled while images.xml is read, turned into the arrays above at the end.
.field private imageList:Ljava/util/ArrayList;

.field private thumbnailList:Ljava/util/ArrayList;


.method private constructor <init>()V
    .locals 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V

    const-string v0, ""
    iput-object v0, p0, Lcom/zenvo/flipimage/Book;->name:Ljava/lang/String;
    iput-object v0, p0, Lcom/zenvo/flipimage/Book;->publishId:Ljava/lang/String;

    new-instance v0, Ljava/util/ArrayList;
    invoke-direct {v0}, Ljava/util/ArrayList;-><init>()V
    iput-object v0, p0, Lcom/zenvo/flipimage/Book;->imageList:Ljava/util/ArrayList;

    new-instance v0, Ljava/util/ArrayList;
    invoke-direct {v0}, Ljava/util/ArrayList;-><init>()V
    iput-object v0, p0, Lcom/zenvo/flipimage/Book;->thumbnailList:Ljava/util/ArrayList;

    return-void
.end method


# Reads both files. A missing or broken file gives what could be read of it: a book without
# pictures, or the default settings.
.method static load(Landroid/content/res/AssetManager;)Lcom/zenvo/flipimage/Book;
    .locals 2

    new-instance v0, Lcom/zenvo/flipimage/Book;
    invoke-direct {v0}, Lcom/zenvo/flipimage/Book;-><init>()V

    const-string v1, "images.xml"
    invoke-direct {v0, p0, v1}, Lcom/zenvo/flipimage/Book;->read(Landroid/content/res/AssetManager;Ljava/lang/String;)V

    const-string v1, "appconfig.xml"
    invoke-direct {v0, p0, v1}, Lcom/zenvo/flipimage/Book;->read(Landroid/content/res/AssetManager;Ljava/lang/String;)V

    iget-object v1, v0, Lcom/zenvo/flipimage/Book;->imageList:Ljava/util/ArrayList;
    invoke-static {v1}, Lcom/zenvo/flipimage/Book;->toArray(Ljava/util/ArrayList;)[Ljava/lang/String;
    move-result-object v1
    iput-object v1, v0, Lcom/zenvo/flipimage/Book;->images:[Ljava/lang/String;

    iget-object v1, v0, Lcom/zenvo/flipimage/Book;->thumbnailList:Ljava/util/ArrayList;
    invoke-static {v1}, Lcom/zenvo/flipimage/Book;->toArray(Ljava/util/ArrayList;)[Ljava/lang/String;
    move-result-object v1
    iput-object v1, v0, Lcom/zenvo/flipimage/Book;->thumbnails:[Ljava/lang/String;

    return-object v0
.end method


# Walks the elements of one asset file; element() takes in those it knows.
.method private read(Landroid/content/res/AssetManager;Ljava/lang/String;)V
    .locals 4

    # v0: the open stream, closed on every way out.
    const/4 v0, 0x0

    :try_start_read
    invoke-virtual {p1, p2}, Landroid/content/res/AssetManager;->open(Ljava/lang/String;)Ljava/io/InputStream;
    move-result-object v0

    invoke-static {}, Landroid/util/Xml;->newPullParser()Lorg/xmlpull/v1/XmlPullParser;
    move-result-object v1

    # No encoding given: the parser takes it from the XML declaration.
    const/4 v2, 0x0
    invoke-interface {v1, v0, v2}, Lorg/xmlpull/v1/XmlPullParser;->setInput(Ljava/io/InputStream;Ljava/lang/String;)V

    :next_event
    invoke-interface {v1}, Lorg/xmlpull/v1/XmlPullParser;->next()I
    move-result v2

    # XmlPullParser.END_DOCUMENT
    const/4 v3, 0x1
    if-eq v2, v3, :end_of_file

    # XmlPullParser.START_TAG
    const/4 v3, 0x2
    if-ne v2, v3, :next_event

    invoke-direct {p0, v1}, Lcom/zenvo/flipimage/Book;->element(Lorg/xmlpull/v1/XmlPullParser;)V
    goto :next_event

    :end_of_file
    :try_end_read
    .catch Ljava/lang/Exception; {:try_start_read .. :try_end_read} :read_failed

    :close
    invoke-static {v0}, Lcom/zenvo/flipimage/Book;->close(Ljava/io/InputStream;)V
    return-void

    :read_failed
    move-exception v1
    goto :close
.end method


# Takes in one start tag; the parser stands on it.
.method private element(Lorg/xmlpull/v1/XmlPullParser;)V
    .locals 3

    invoke-interface {p1}, Lorg/xmlpull/v1/XmlPullParser;->getName()Ljava/lang/String;
    move-result-object v0

    const-string v1, "image"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_image

    # The thumbnail attribute is empty, or missing in a hand-made file, when there is none.
    const/4 v1, 0x0
    const-string v2, "thumbnail"
    invoke-interface {p1, v1, v2}, Lorg/xmlpull/v1/XmlPullParser;->getAttributeValue(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    if-nez v1, :has_thumbnail_attribute
    const-string v1, ""
    :has_thumbnail_attribute
    invoke-virtual {v1}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v1

    invoke-static {p1}, Lcom/zenvo/flipimage/Book;->text(Lorg/xmlpull/v1/XmlPullParser;)Ljava/lang/String;
    move-result-object v2

    # An image element without a file name is no picture.
    invoke-virtual {v2}, Ljava/lang/String;->isEmpty()Z
    move-result v0
    if-nez v0, :done

    iget-object v0, p0, Lcom/zenvo/flipimage/Book;->imageList:Ljava/util/ArrayList;
    invoke-virtual {v0, v2}, Ljava/util/ArrayList;->add(Ljava/lang/Object;)Z

    iget-object v0, p0, Lcom/zenvo/flipimage/Book;->thumbnailList:Ljava/util/ArrayList;
    invoke-virtual {v0, v1}, Ljava/util/ArrayList;->add(Ljava/lang/Object;)Z

    :done
    return-void

    :not_image
    const-string v1, "applicationName"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_name

    invoke-static {p1}, Lcom/zenvo/flipimage/Book;->text(Lorg/xmlpull/v1/XmlPullParser;)Ljava/lang/String;
    move-result-object v1
    iput-object v1, p0, Lcom/zenvo/flipimage/Book;->name:Ljava/lang/String;
    return-void

    :not_name
    const-string v1, "publishId"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_publish_id

    invoke-static {p1}, Lcom/zenvo/flipimage/Book;->text(Lorg/xmlpull/v1/XmlPullParser;)Ljava/lang/String;
    move-result-object v1
    iput-object v1, p0, Lcom/zenvo/flipimage/Book;->publishId:Ljava/lang/String;
    return-void

    :not_publish_id
    const-string v1, "showThumbnail"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :done

    invoke-static {p1}, Lcom/zenvo/flipimage/Book;->text(Lorg/xmlpull/v1/XmlPullParser;)Ljava/lang/String;
    move-result-object v1
    const-string v2, "True"
    invoke-virtual {v2, v1}, Ljava/lang/String;->equalsIgnoreCase(Ljava/lang/String;)Z
    move-result v1
    iput-boolean v1, p0, Lcom/zenvo/flipimage/Book;->showThumbnail:Z
    return-void
.end method


# The text of the element the parser stands on (a CDATA section arrives as text), trimmed.
.method private static text(Lorg/xmlpull/v1/XmlPullParser;)Ljava/lang/String;
    .locals 1

    invoke-interface {p0}, Lorg/xmlpull/v1/XmlPullParser;->nextText()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method


.method private static toArray(Ljava/util/ArrayList;)[Ljava/lang/String;
    .locals 1

    invoke-virtual {p0}, Ljava/util/ArrayList;->size()I
    move-result v0
    new-array v0, v0, [Ljava/lang/String;
    invoke-virtual {p0, v0}, Ljava/util/ArrayList;->toArray([Ljava/lang/Object;)[Ljava/lang/Object;
    move-result-object v0
    check-cast v0, [Ljava/lang/String;
    return-object v0
.end method


# Closes a stream that may be null; a failing close changes nothing for a reader.
.method static close(Ljava/io/InputStream;)V
    .locals 1

    if-eqz p0, :done

    :try_start_close
    invoke-virtual {p0}, Ljava/io/InputStream;->close()V
    :try_end_close
    .catch Ljava/io/IOException; {:try_start_close .. :try_end_close} :close_failed

    :done
    return-void

    :close_failed
    move-exception v0
    return-void
.end method
