package tessaly.jarsigner;

import com.android.apksig.ApkSigner;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkFormatException;
import com.android.apksig.apk.MinSdkVersionException;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.GeneralSecurityException;
import java.util.List;

/**
 * Signs an APK in place with one key of a key store, with APK signature schemes v1, v2 and v3;
 * every stored entry of the result starts on a 4-byte boundary. An archive that is aligned
 * already is signed where it lies (see InPlaceSigner); any other is aligned into a copy first. The caller judges the run by
 * its output: a failure always prints "jarsigner error:" and what to do; success prints nothing
 * of the kind. Standard input is never read. With -jar, any other archive (an app bundle) gets a
 * JAR signature alone; see JarOnlySigner.
 */
public final class JarSigner {
    // Names the v1 signature files META-INF/CERT.SF and META-INF/CERT.RSA, whatever the alias.
    private static final String SIGNER_NAME = "CERT";

    private JarSigner() {
    }

    public static void main(String[] args) {
        int exitCode = run(args, System.out);
        if (exitCode != 0) {
            System.exit(exitCode);
        }
    }

    /** One command, as the command line gives it; reports to `out` and returns the exit code. */
    public static int run(String[] args, PrintStream out) {
        try {
            Options options = Options.parse(args);
            if (options.prepare) {
                prepare(options);
                report(options, out, "The key is ready.");
            } else if (options.jarOnly) {
                signJar(options);
                report(options, out, "Signed with a JAR signature.");
            } else {
                sign(options);
                report(options, out, "Signed with APK signature schemes v1, v2 and v3.");
            }
            return 0;
        } catch (SignFailure e) {
            return fail(out, e.getMessage());
        } catch (RuntimeException e) {
            return fail(out, "Signing failed unexpectedly: " + e);
        }
    }

    private static void report(Options options, PrintStream out, String line) {
        if (options.verbose) {
            out.println(line);
        }
    }

    private static int fail(PrintStream out, String message) {
        out.println("jarsigner error: " + message);
        return 1;
    }

    // The key is read once and kept by KeyStores for the signature that follows in this process.
    private static void prepare(Options options) throws SignFailure {
        SigningKey.load(options.keyStore, options.storePassword, options.alias, options.keyPassword);
        WarmUp.digests();
    }

    private static void sign(Options options) throws SignFailure {
        File apk = new File(options.apk).getAbsoluteFile();
        requireArchive(apk, options.apk);
        SigningKey key = SigningKey.load(options.keyStore, options.storePassword, options.alias,
                options.keyPassword);
        if (signInPlace(apk, key, options.apk)) {
            return;
        }
        // The copies are written beside the archive and the signed one replaces it only when
        // complete, so a failure leaves the archive as it was.
        Path aligned = createTempBeside(apk, ".aligning");
        Path signed = null;
        boolean replaced = false;
        try {
            signed = createTempBeside(apk, ".signing");
            ZipAligner.align(apk.toPath(), aligned);
            signInto(aligned.toFile(), signed.toFile(), key, options.apk);
            keepPermissions(apk.toPath(), signed);
            Files.move(signed, apk.toPath(), StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
            replaced = true;
        } catch (IOException e) {
            throw new SignFailure("The archive \"" + options.apk + "\" could not be read or replaced: "
                    + e.getMessage() + ". Check that the file and its folder are readable and writable.", e);
        } finally {
            aligned.toFile().delete();
            if (signed != null && !replaced) {
                signed.toFile().delete();
            }
        }
    }

    private static void signJar(Options options) throws SignFailure {
        File archive = new File(options.apk).getAbsoluteFile();
        requireArchive(archive, options.apk);
        JarOnlySigner.sign(archive, SigningKey.load(options.keyStore, options.storePassword, options.alias,
                options.keyPassword), options.apk);
    }

    private static void requireArchive(File apk, String name) throws SignFailure {
        if (!apk.isFile()) {
            throw new SignFailure("There is no archive \"" + name + "\" to sign. Check the path.");
        }
    }

    private static boolean signInPlace(File apk, SigningKey key, String name) throws SignFailure {
        try {
            int minSdk = InPlaceSigner.minSdkVersion(apk.toPath());
            if (minSdk < 0) {
                return false;
            }
            DefaultApkSignerEngine.SignerConfig signer =
                    new DefaultApkSignerEngine.SignerConfig.Builder(SIGNER_NAME, key.privateKey, key.certificates).build();
            try (DefaultApkSignerEngine engine = new DefaultApkSignerEngine.Builder(List.of(signer), minSdk)
                    .setV1SigningEnabled(true)
                    .setV2SigningEnabled(true)
                    .setV3SigningEnabled(true)
                    .build()) {
                return InPlaceSigner.signIfAligned(apk.toPath(), engine);
            }
        } catch (IOException e) {
            throw new SignFailure("The archive \"" + name + "\" could not be read or written: "
                    + e.getMessage() + ". Check that the file and its folder are readable and writable.", e);
        } catch (Exception e) {
            throw failureOf(e, name);
        }
    }

    private static void signInto(File input, File output, SigningKey key, String apk)
            throws IOException, SignFailure {
        ApkSigner.SignerConfig signer =
                new ApkSigner.SignerConfig.Builder(SIGNER_NAME, key.privateKey, key.certificates).build();
        // The minimum SDK is left unset: the signer reads it from the archive's AndroidManifest.xml.
        // Entries keep the alignment the input gives them.
        ApkSigner apkSigner = new ApkSigner.Builder(List.of(signer))
                .setInputApk(input)
                .setOutputApk(output)
                .setV1SigningEnabled(true)
                .setV2SigningEnabled(true)
                .setV3SigningEnabled(true)
                .build();
        try {
            apkSigner.sign();
        } catch (ApkFormatException | GeneralSecurityException | IllegalStateException e) {
            throw failureOf(e, apk);
        }
    }

    // What went wrong, in words a user can act on.
    private static SignFailure failureOf(Exception failure, String apk) {
        try {
            throw failure;
        } catch (SignFailure e) {
            return e;
        } catch (MinSdkVersionException e) {
            return new SignFailure("The minimum Android version could not be read from the"
                    + " AndroidManifest.xml of \"" + apk + "\": " + e.getMessage()
                    + ". The archive must hold a compiled AndroidManifest.xml.", e);
        } catch (ApkFormatException e) {
            return new SignFailure("\"" + apk + "\" is not a valid APK archive: " + e.getMessage()
                    + ". Build the archive again.", e);
        } catch (GeneralSecurityException e) {
            return new SignFailure("The key cannot sign the archive: " + e.getMessage()
                    + ". Choose an RSA, EC or DSA key.", e);
        } catch (Exception e) {
            return new SignFailure("Signing \"" + apk + "\" failed: " + e.getMessage(), e);
        }
    }

    private static Path createTempBeside(File apk, String suffix) throws SignFailure {
        try {
            return Files.createTempFile(apk.getParentFile().toPath(), apk.getName() + ".", suffix);
        } catch (IOException e) {
            throw new SignFailure("No file can be written in the folder of \"" + apk + "\": "
                    + e.getMessage() + ". Check that the folder is writable.", e);
        }
    }

    // A temporary file is private to its owner; the signed archive keeps the archive's own rights.
    private static void keepPermissions(Path original, Path copy) throws IOException {
        try {
            Files.setPosixFilePermissions(copy, Files.getPosixFilePermissions(original));
        } catch (UnsupportedOperationException e) {
            // Not a POSIX file system: there are no such rights to keep.
        }
    }
}
