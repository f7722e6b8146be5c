package tessaly.jarsigner;

/** A failure the user can act on: the message says what was wrong and what to do. */
final class SignFailure extends Exception {
    private static final long serialVersionUID = 1L;

    SignFailure(String message) {
        super(message);
    }

    SignFailure(String message, Throwable cause) {
        super(message, cause);
    }
}
