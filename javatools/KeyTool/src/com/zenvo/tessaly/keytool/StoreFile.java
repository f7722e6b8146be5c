package com.zenvo.tessaly.keytool;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.UnrecoverableKeyException;
import java.security.cert.CertificateException;

/** Reads a key store file of any type the platform knows (PKCS12, JKS, ...) and saves it safely. */
final class StoreFile {
    private StoreFile() {
    }

    /**
     * The platform marks a wrong password by an UnrecoverableKeyException as the cause of the
     * IOException; any other failure to read an existing file means it is no key store or a
     * damaged one (an empty file, other data, a cut-off copy). A store opened `forReading`
     * may be one KeyStores remembers, which the caller must not change.
     */
    static KeyStore load(Path path, char[] password, boolean forReading) throws Exception {
        if (!Files.exists(path)) {
            throw new Failure(Failure.Kind.NO_STORE_FILE, "Keystore file does not exist: " + path);
        }
        if (Files.isDirectory(path)) {
            throw new Failure(Failure.Kind.NOT_A_KEY_STORE, path + " is a folder, not a key store file");
        }
        if (!Files.isRegularFile(path) || !Files.isReadable(path)) {
            throw new Exception("Keystore file cannot be read: " + path);
        }
        try {
            return forReading ? KeyStores.open(path.toFile(), password) : KeyStore.getInstance(path.toFile(), password);
        } catch (KeyStoreException e) {
            throw new Failure(Failure.Kind.NOT_A_KEY_STORE,
                    path + " is not a key store of a known type such as PKCS12 or JKS: " + e.getMessage(), e);
        } catch (IOException e) {
            if (e.getCause() instanceof UnrecoverableKeyException) {
                throw new Failure(Failure.Kind.WRONG_STORE_PASSWORD,
                        "Keystore was tampered with, or password was incorrect: " + e.getMessage(), e);
            }
            throw new Failure(Failure.Kind.NOT_A_KEY_STORE,
                    "The key store " + path + " is damaged or incomplete: " + e, e);
        } catch (CertificateException e) {
            throw new Failure(Failure.Kind.NOT_A_KEY_STORE,
                    "The key store " + path + " holds a damaged certificate: " + e.getMessage(), e);
        }
    }

    static Path requireFolder(Path path) throws Exception {
        Path folder = path.toAbsolutePath().getParent();
        if (folder == null || !Files.isDirectory(folder)) {
            throw new Exception("The folder of the key store does not exist: " + folder);
        }
        return folder;
    }

    /** Writes beside the file and then replaces it, so a failure never leaves half a key store. */
    static void save(KeyStore store, Path path, char[] password) throws Exception {
        Path folder = requireFolder(path);
        Path temporary;
        try {
            temporary = Files.createTempFile(folder, ".keystore", ".tmp");
        } catch (IOException e) {
            throw new Exception("Cannot write into the folder " + folder + ": " + e, e);
        }
        try {
            try (OutputStream out = Files.newOutputStream(temporary)) {
                store.store(out, password);
            }
            Files.move(temporary, path, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            throw new Exception("Cannot write the key store " + path + ": " + e, e);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }
}
