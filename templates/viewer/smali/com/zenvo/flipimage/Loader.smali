.class final Lcom/zenvo/flipimage/Loader;
.super Ljava/lang/Object;

# The book's loader thread, and whether the book is still open. Once the book is closed, work is
# no longer taken and results that arrive late are dropped: the activity's views are gone, and
# handing more work to the stopped thread would throw on the user-interface thread. Free of the
# framework, so that a desktop test can run this very bytecode.


.field private final executor:Ljava/util/concurrent/ExecutorService;

# Set on the user-interface thread when the book closes; read by deliveries there.
.field private volatile closed:Z


.method constructor <init>()V
    .locals 1

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    invoke-static {}, Ljava/util/concurrent/Executors;->newSingleThreadExecutor()Ljava/util/concurrent/ExecutorService;
    move-result-object v0
    iput-object v0, p0, Lcom/zenvo/flipimage/Loader;->executor:Ljava/util/concurrent/ExecutorService;
    return-void
.end method


.method isOpen()Z
    .locals 1

    iget-boolean v0, p0, Lcom/zenvo/flipimage/Loader;->closed:Z
    if-nez v0, :closed
    const/4 v0, 0x1
    return v0

    :closed
    const/4 v0, 0x0
    return v0
.end method


# Hands work to the loader thread; false, and nothing runs, once the book is closed.
.method submit(Ljava/lang/Runnable;)Z
    .locals 2

    const/4 v0, 0x0
    iget-boolean v1, p0, Lcom/zenvo/flipimage/Loader;->closed:Z
    if-nez v1, :done

    :try_start_submit
    iget-object v1, p0, Lcom/zenvo/flipimage/Loader;->executor:Ljava/util/concurrent/ExecutorService;
    invoke-interface {v1, p1}, Ljava/util/concurrent/Executor;->execute(Ljava/lang/Runnable;)V
    :try_end_submit
    .catch Ljava/util/concurrent/RejectedExecutionException; {:try_start_submit .. :try_end_submit} :rejected

    const/4 v0, 0x1

    :done
    return v0

    :rejected
    move-exception v1
    return v0
.end method


# The book closes: no more work, and a decode under way is interrupted.
.method close()V
    .locals 1

    const/4 v0, 0x1
    iput-boolean v0, p0, Lcom/zenvo/flipimage/Loader;->closed:Z
    iget-object v0, p0, Lcom/zenvo/flipimage/Loader;->executor:Ljava/util/concurrent/ExecutorService;
    invoke-interface {v0}, Ljava/util/concurrent/ExecutorService;->shutdownNow()Ljava/util/List;
    return-void
.end method
