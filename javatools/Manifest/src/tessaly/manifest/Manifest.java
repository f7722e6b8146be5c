package tessaly.manifest;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;

/**
 * Writes an app's package name, name and version name into a template's compiled manifest.
 *
 * <pre>
 * Manifest.jar WORKDIR STAGINGDIR PACKAGE INDEX APPNAME INDEX APPNAME INDEX VERSIONNAME INDEX PUBLISHERID INDEX
 * </pre>
 *
 * reads WORKDIR/AndroidManifest.xml, writes STAGINGDIR/AndroidManifest.xml with the strings at
 * the given pool indices replaced (a publisher index of 0 means the template has no such slot)
 * and renames the package in STAGINGDIR/resources.arsc. The caller judges the run by its output:
 * every failure prints a line with "ManifestException" and nothing is written; success prints
 * one line free of that word (it names no value, since a value may contain any word).
 *
 * <pre>
 * Manifest.jar --describe FILE
 * </pre>
 *
 * lists a compiled manifest for building index tables: "encoding", "resourceMap", "versionCode"
 * (the byte offset of its 32-bit value) and one line per role with its string index, each as
 * name TAB value; then one line per pool string as index TAB text, with backslash, tab, carriage
 * return and line feed written as \\, \t, \r and \n and other control characters as \\uXXXX.
 * Failure messages are escaped the same way, since they may quote texts of a damaged file.
 */
public final class Manifest {
    private static final String MANIFEST = "AndroidManifest.xml";
    private static final String RESOURCE_TABLE = "resources.arsc";
    private static final int ARGUMENT_COUNT = 12;
    private static final Role[] ROLE_ORDER = {
        Role.PACKAGE, Role.APPLICATION_LABEL, Role.ACTIVITY_LABEL, Role.VERSION_NAME, Role.PUBLISHER};
    private static final Pattern PACKAGE_NAME = Pattern.compile("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+");
    private static final PrintStream OUT = new PrintStream(new FileOutputStream(FileDescriptor.out), true,
            StandardCharsets.UTF_8);

    private Manifest() {
    }

    public static void main(String[] args) {
        int exitCode = run(args, OUT);
        if (exitCode != 0) {
            System.exit(exitCode);
        }
    }

    /** One command, as the command line gives it; reports to `out` and returns the exit code. */
    public static int run(String[] args, PrintStream out) {
        try {
            if (args.length == 2 && args[0].equals("--describe")) {
                Describe.print(read(Paths.get(args[1])), out);
            } else {
                patch(args);
                out.println("AndroidManifest.xml and resources.arsc written.");
            }
            return 0;
        } catch (ManifestException e) {
            return fail(out, e.getMessage());
        } catch (RuntimeException e) {
            return fail(out, "The manifest could not be patched: " + e);
        }
    }

    private static int fail(PrintStream out, String message) {
        // Names and texts in a message may come from a damaged file: no raw control bytes reach the caller.
        out.println("ManifestException: " + Printable.of(message));
        return 1;
    }

    private static void patch(String[] args) throws ManifestException {
        if (args.length != ARGUMENT_COUNT) {
            throw new ManifestException("Manifest.jar takes " + ARGUMENT_COUNT + " arguments, not " + args.length
                    + ": WORKDIR STAGINGDIR PACKAGE INDEX APPNAME INDEX APPNAME INDEX VERSIONNAME INDEX"
                    + " PUBLISHERID INDEX.");
        }
        for (int i = 0; i < args.length; i++) {
            // The runtime turns bytes it cannot decode in the system's character set into U+FFFD.
            if (args[i].indexOf('\uFFFD') >= 0) {
                throw new ManifestException("Argument " + (i + 1) + " could not be read as text (\"" + args[i]
                        + "\"). Run Java with a UTF-8 locale.");
            }
        }
        String packageName = args[2];
        if (!PACKAGE_NAME.matcher(packageName).matches() || packageName.length() > ResourceTable.maxNameLength()) {
            throw new ManifestException("\"" + packageName + "\" is no valid package name: it needs two or more parts"
                    + " joined by dots, each a letter followed by letters, digits or underscores, and at most "
                    + ResourceTable.maxNameLength() + " characters in all.");
        }
        List<ManifestPatch.Slot> slots = new ArrayList<>();
        for (int i = 0; i < ROLE_ORDER.length; i++) {
            int index = parseIndex(args, 3 + 2 * i);
            if (ROLE_ORDER[i] != Role.PUBLISHER || index != 0) {
                slots.add(new ManifestPatch.Slot(ROLE_ORDER[i], args[2 + 2 * i], index));
            }
        }
        Path staging = Paths.get(args[1]);
        byte[] manifest = ManifestPatch.apply(read(Paths.get(args[0], MANIFEST)), slots);
        Path tablePath = staging.resolve(RESOURCE_TABLE);
        byte[] table = ResourceTable.renamePackage(new Bytes(load(tablePath), tablePath.toString()), packageName);
        writeBoth(tablePath, table, staging.resolve(MANIFEST), manifest);
    }

    private static int parseIndex(String[] args, int position) throws ManifestException {
        try {
            return Integer.parseInt(args[position]);
        } catch (NumberFormatException e) {
            throw new ManifestException("Argument " + (position + 1) + " must be a string index, a whole number,"
                    + " not \"" + args[position] + "\".", e);
        }
    }

    static XmlDocument read(Path path) throws ManifestException {
        return XmlDocument.read(new Bytes(load(path), path.toString()));
    }

    private static byte[] load(Path path) throws ManifestException {
        try {
            return Files.readAllBytes(path);
        } catch (NoSuchFileException e) {
            throw new ManifestException("There is no file \"" + path + "\". Check the folder.", e);
        } catch (IOException e) {
            throw new ManifestException("\"" + path + "\" could not be read: " + e.getMessage() + ".", e);
        }
    }

    /**
     * Both files are written in full beside their targets first and only then moved into place,
     * so a failure leaves no half-written file.
     */
    private static void writeBoth(Path tablePath, byte[] table, Path manifestPath, byte[] manifest)
            throws ManifestException {
        Path tableTemp = partial(tablePath);
        Path manifestTemp = partial(manifestPath);
        try {
            Files.write(tableTemp, table);
            Files.write(manifestTemp, manifest);
            Files.move(tableTemp, tablePath, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            Files.move(manifestTemp, manifestPath, StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            throw new ManifestException("\"" + manifestPath + "\" could not be written: " + e.getMessage()
                    + ". Check that the folder is writable and the disk has room.", e);
        } finally {
            deleteQuietly(tableTemp);
            deleteQuietly(manifestTemp);
        }
    }

    private static Path partial(Path target) {
        return target.resolveSibling(target.getFileName() + ".partial");
    }

    private static void deleteQuietly(Path path) {
        try {
            Files.deleteIfExists(path);
        } catch (IOException e) {
            // A leftover partial file is harmless: the next run overwrites it.
        }
    }
}
