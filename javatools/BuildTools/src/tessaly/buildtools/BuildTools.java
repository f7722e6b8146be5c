package tessaly.buildtools;

import com.zenvo.tessaly.keytool.KeyStores;
import com.zenvo.tessaly.keytool.KeyTool;
import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import tessaly.jarsigner.JarSigner;
import tessaly.jarsigner.Progress;
import tessaly.manifest.Manifest;

/**
 * The build's tools in one process, so that a build starts one Java runtime, loads the classes
 * and compiles the hot code once, and opens its key store once.
 *
 * <p>It greets with the line "hello 1". A request is a line "TOOL COUNT" followed by COUNT
 * arguments, each as its length in bytes on a line of its own and then that many bytes of UTF-8;
 * TOOL is keytool, jarsigner or manifest, and the arguments are the tool's command line.
 * Passwords come from the process's environment, as the tools' ":env" options name them. While
 * a tool reads an archive, lines "progress BYTES" report how far it got, at most once a second;
 * the answer is a line "done EXITCODE LENGTH" and then the tool's report, LENGTH bytes of UTF-8.
 * The end of the input ends the process.
 */
public final class BuildTools {
    private static final int MAX_ARGUMENTS = 64;
    private static final int MAX_ARGUMENT_BYTES = 1 << 20;
    private static final long PROGRESS_MILLISECONDS = 1000;

    private static OutputStream channel;

    private BuildTools() {
    }

    public static void main(String[] args) throws IOException {
        channel = new BufferedOutputStream(new FileOutputStream(FileDescriptor.out));
        // Nothing but answers may reach the channel: stray prints of any library go to the log.
        System.setOut(new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8));
        KeyStores.remember();
        DataInputStream in = new DataInputStream(new BufferedInputStream(System.in));
        send("hello 1\n".getBytes(StandardCharsets.US_ASCII));
        startProgressReports();
        String header;
        while ((header = readLine(in)) != null) {
            String[] parts = header.split(" ");
            if (parts.length != 2) {
                throw new IOException("Unreadable request: " + header);
            }
            String[] arguments = readArguments(in, Integer.parseInt(parts[1]));
            ByteArrayOutputStream report = new ByteArrayOutputStream();
            int exitCode;
            try (PrintStream out = new PrintStream(report, true, StandardCharsets.UTF_8)) {
                exitCode = run(parts[0], arguments, out);
            }
            byte[] bytes = report.toByteArray();
            byte[] done = ("done " + exitCode + " " + bytes.length + "\n").getBytes(StandardCharsets.US_ASCII);
            synchronized (BuildTools.class) {
                channel.write(done);
                channel.write(bytes);
                channel.flush();
            }
        }
    }

    private static int run(String tool, String[] arguments, PrintStream out) {
        try {
            switch (tool) {
                case "keytool":
                    return KeyTool.run(arguments, out);
                case "jarsigner":
                    return JarSigner.run(arguments, out);
                case "manifest":
                    return Manifest.run(arguments, out);
                default:
                    out.println("java.lang.IllegalArgumentException: no tool named " + tool);
                    return 2;
            }
        } catch (Throwable e) { // out of memory in one tool still gets its answer
            out.println("Exception: " + e);
            return 1;
        }
    }

    private static void startProgressReports() {
        Thread reporter = new Thread(() -> {
            long reported = Progress.bytes();
            try {
                while (true) {
                    Thread.sleep(PROGRESS_MILLISECONDS);
                    long bytes = Progress.bytes();
                    if (bytes != reported) {
                        reported = bytes;
                        send(("progress " + bytes + "\n").getBytes(StandardCharsets.US_ASCII));
                    }
                }
            } catch (InterruptedException | IOException e) {
                // The builder is gone; the main loop ends at the end of its input.
            }
        }, "progress");
        reporter.setDaemon(true);
        reporter.start();
    }

    private static synchronized void send(byte[] bytes) throws IOException {
        channel.write(bytes);
        channel.flush();
    }

    private static String[] readArguments(DataInputStream in, int count) throws IOException {
        if (count < 0 || count > MAX_ARGUMENTS) {
            throw new IOException("A request with " + count + " arguments");
        }
        String[] arguments = new String[count];
        for (int i = 0; i < count; i++) {
            String length = readLine(in);
            int size = length == null ? -1 : Integer.parseInt(length);
            if (size < 0 || size > MAX_ARGUMENT_BYTES) {
                throw new EOFException("An argument of " + length + " bytes");
            }
            byte[] bytes = new byte[size];
            in.readFully(bytes);
            arguments[i] = new String(bytes, StandardCharsets.UTF_8);
        }
        return arguments;
    }

    // A line of ASCII without its end; null at the end of the input.
    private static String readLine(DataInputStream in) throws IOException {
        StringBuilder line = new StringBuilder();
        int c;
        while ((c = in.read()) != '\n') {
            if (c < 0) {
                return line.length() == 0 ? null : line.toString();
            }
            line.append((char) c);
        }
        return line.toString();
    }
}
