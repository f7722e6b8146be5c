package tessaly.manifest;

/**
 * A failure the build must stop on. Its printed form carries the word the program looks for in
 * the tool's output, so every failure reaches the user with this message.
 */
final class ManifestException extends Exception {
    private static final long serialVersionUID = 1L;

    ManifestException(String message) {
        super(message);
    }

    ManifestException(String message, Throwable cause) {
        super(message, cause);
    }
}
