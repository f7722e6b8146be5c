package tessaly.jarsigner;

import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

/** Readies a signer whose archive is handed over later, while the archive is still being made. */
final class WarmUp {
    private static final int BLOCKS = 64;
    private static final byte[] BLOCK = new byte[1 << 16];

    private WarmUp() {
    }

    /**
     * Has the digest code compiled while there is time: the runtime then hands SHA-256 to the
     * processor's own instructions when the archive comes.
     */
    static void digests() throws SignFailure {
        try {
            MessageDigest digest = MessageDigest.getInstance("SHA-256");
            for (int i = 0; i < BLOCKS; i++) {
                digest.update(BLOCK);
            }
        } catch (NoSuchAlgorithmException e) {
            throw new SignFailure("This Java runtime has no SHA-256: " + e.getMessage(), e);
        }
    }
}
