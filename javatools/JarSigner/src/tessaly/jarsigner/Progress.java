package tessaly.jarsigner;

import java.util.concurrent.atomic.AtomicLong;

/**
 * The bytes the signer has read so far. A program that serves several requests reports it, so
 * that its caller can bound a wait by silence rather than by a total time that a large archive
 * might need.
 */
public final class Progress {
    private static final AtomicLong BYTES = new AtomicLong();

    private Progress() {
    }

    public static long bytes() {
        return BYTES.get();
    }

    static void add(long count) {
        BYTES.addAndGet(count);
    }
}
