package tessaly.jarsigner;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.GeneralSecurityException;
import java.security.cert.CertPath;
import java.security.cert.CertificateFactory;
import java.util.zip.ZipFile;

/**
 * Signs an archive that is not an APK, such as an app bundle, with a JAR signature alone: a
 * SHA-256 manifest, its signature file and the signature block, as the JDK's own signer writes
 * them and its verifier reads them. The signed copy is written beside the archive and replaces
 * it only when complete.
 */
final class JarOnlySigner {
    private JarOnlySigner() {
    }

    static void sign(File archive, SigningKey key, String name) throws SignFailure {
        Path signed;
        try {
            signed = Files.createTempFile(archive.getAbsoluteFile().getParentFile().toPath(), archive.getName() + ".", ".signing");
        } catch (IOException e) {
            throw new SignFailure("No file can be written in the folder of \"" + name + "\": "
                    + e.getMessage() + ". Check that the folder is writable.", e);
        }
        boolean replaced = false;
        try {
            CertPath chain = CertificateFactory.getInstance("X.509").generateCertPath(key.certificates);
            jdk.security.jarsigner.JarSigner signer =
                    new jdk.security.jarsigner.JarSigner.Builder(key.privateKey, chain)
                            .digestAlgorithm("SHA-256")
                            .signerName("CERT")
                            .build();
            try (ZipFile input = new ZipFile(archive); OutputStream output = Files.newOutputStream(signed)) {
                signer.sign(input, output);
            }
            Files.move(signed, archive.toPath(), StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            replaced = true;
        } catch (IOException e) {
            throw new SignFailure("The archive \"" + name + "\" could not be read or replaced: "
                    + e.getMessage() + ". Check that the file and its folder are readable and writable.", e);
        } catch (GeneralSecurityException | jdk.security.jarsigner.JarSignerException e) {
            throw new SignFailure("The key cannot sign the archive: " + e.getMessage()
                    + ". Choose an RSA, EC or DSA key.", e);
        } finally {
            if (!replaced) {
                signed.toFile().delete();
            }
        }
    }
}
