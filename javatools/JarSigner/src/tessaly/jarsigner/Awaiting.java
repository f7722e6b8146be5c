package tessaly.jarsigner;

import java.io.IOException;
import java.io.InputStream;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

/** The wait of a signer started before its archive is complete. */
final class Awaiting {
    private static final int WARM_UP_BLOCKS = 64;
    private static final byte[] BLOCK = new byte[1 << 16];

    private Awaiting() {
    }

    /** The digest warm-up alone, for a signer whose archive is handed over by a later request. */
    static void warmUp() throws SignFailure {
        MessageDigest digest = sha256();
        for (int i = 0; i < WARM_UP_BLOCKS; i++) {
            digest.update(BLOCK);
        }
    }

    private static MessageDigest sha256() throws SignFailure {
        try {
            return MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new SignFailure("This Java runtime has no SHA-256: " + e.getMessage(), e);
        }
    }

    /**
     * Has the digest code compiled while there is time (the runtime then hands SHA-256 to the
     * processor's own instructions), then waits for one byte on `goAhead`, the standard input
     * the builder holds the other end of. The end of that input means the builder stopped
     * before its archive was complete: the wait never outlives the builder, and no file that
     * someone else might remove stands between the two.
     */
    static void warmUpAndWait(InputStream goAhead) throws SignFailure {
        try {
            MessageDigest digest = sha256();
            for (int i = 0; i < WARM_UP_BLOCKS && goAhead.available() == 0; i++) {
                digest.update(BLOCK);
            }
            if (goAhead.read() < 0) {
                throw new SignFailure("The archive was never completed: the build ended before it.");
            }
        } catch (IOException e) {
            throw new SignFailure("The signer could not read the build's go-ahead: " + e.getMessage(), e);
        }
    }
}
