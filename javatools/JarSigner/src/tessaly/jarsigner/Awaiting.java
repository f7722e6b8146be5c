package tessaly.jarsigner;

import java.io.File;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;

/** The wait of a signer started before its archive is complete. */
final class Awaiting {
    private static final long POLL_MILLISECONDS = 10;

    private Awaiting() {
    }

    /**
     * Has the digest code compiled while there is time (the runtime then hands SHA-256 to the
     * processor's own instructions), then waits until `ready` exists. The caller ends the
     * process when the archive will never come.
     */
    static void warmUpAndWait(File ready) throws SignFailure {
        try {
            MessageDigest digest = MessageDigest.getInstance("SHA-256");
            byte[] block = new byte[1 << 16];
            for (int i = 0; i < 64 && !ready.exists(); i++) {
                digest.update(block);
            }
            while (!ready.exists()) {
                Thread.sleep(POLL_MILLISECONDS);
            }
        } catch (NoSuchAlgorithmException e) {
            throw new SignFailure("This Java runtime has no SHA-256: " + e.getMessage(), e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new SignFailure("The signer was interrupted while it waited for the archive.", e);
        }
    }
}
