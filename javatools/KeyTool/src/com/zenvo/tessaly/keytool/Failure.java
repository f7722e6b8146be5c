package com.zenvo.tessaly.keytool;

/**
 * A failure the calling program must tell apart from others. Besides the error line, the tool
 * prints "KeyTool failure: " and the kind's word, which stays the same whatever the message
 * or the platform's wording says.
 */
final class Failure extends Exception {
    private static final long serialVersionUID = 1L;

    enum Kind {
        NO_STORE_FILE("no-store-file"),
        NOT_A_KEY_STORE("not-a-key-store"),
        WRONG_STORE_PASSWORD("wrong-store-password"),
        NO_SUCH_ALIAS("no-such-alias"),
        NOT_A_PRIVATE_KEY("not-a-private-key"),
        WRONG_KEY_PASSWORD("wrong-key-password"),
        OTHER("other");

        final String word;

        Kind(String word) {
            this.word = word;
        }
    }

    final Kind kind;

    Failure(Kind kind, String message) {
        super(message);
        this.kind = kind;
    }

    Failure(Kind kind, String message, Throwable cause) {
        super(message, cause);
        this.kind = kind;
    }

    static Kind kindOf(Exception e) {
        return e instanceof Failure ? ((Failure) e).kind : Kind.OTHER;
    }
}
