package com.zenvo.tessaly.keytool;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * Creates key stores, lists their entries and checks key passwords. It never reads standard
 * input; every failure prints one line that holds the word "Exception" and says what was wrong,
 * then the line "KeyTool failure: KIND" that names the kind of failure for the calling program.
 */
public final class KeyTool {
    private KeyTool() {
    }

    public static void main(String[] args) {
        PrintStream out = openOutput();
        int exitCode = run(args, out);
        out.flush();
        System.exit(exitCode);
    }

    /** One command, as the command line gives it; returns the exit code. */
    public static int run(String[] args, PrintStream out) {
        try {
            Options options = Options.parse(args);
            switch (options.command) {
                case GENKEY:
                    Commands.generateKey(options, out);
                    break;
                case LIST:
                    Commands.list(options, out);
                    break;
                case KEYPASSWD:
                    Commands.changeKeyPassword(options);
                    break;
            }
        } catch (Exception e) {
            String text = e instanceof Failure ? e.getMessage() : e.toString();
            out.println("KeyTool error: " + (text.contains("Exception") ? text : "java.lang.Exception: " + text));
            out.println("KeyTool failure: " + Failure.kindOf(e).word);
            return 1;
        }
        return 0;
    }

    /**
     * Captured output starts with a UTF-8 byte-order mark, so the program reading it decodes
     * aliases and paths alike whatever the platform's own encoding; a console gets its own.
     */
    private static PrintStream openOutput() {
        if (System.console() != null) {
            return System.out;
        }
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        out.print('\uFEFF');
        return out;
    }
}
