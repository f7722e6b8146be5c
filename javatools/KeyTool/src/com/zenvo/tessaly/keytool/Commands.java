package com.zenvo.tessaly.keytool;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.Key;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.KeyStore;
import java.security.MessageDigest;
import java.security.UnrecoverableKeyException;
import java.security.cert.Certificate;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import javax.security.auth.x500.X500Principal;

/** The three commands. Success output never repeats names or paths the user gave, except aliases in -list. */
final class Commands {
    private static final int MINIMUM_PASSWORD_LENGTH = 6;
    private static final DateTimeFormatter LIST_DATE =
            DateTimeFormatter.ofPattern("d MMM yyyy", Locale.ENGLISH).withZone(ZoneId.systemDefault());

    private Commands() {
    }

    static void generateKey(Options options, PrintStream out) throws Exception {
        Path path = Paths.get(Options.require(options.keystore, "-keystore"));
        char[] storePassword = Options.require(options.storepass, "-storepass").toCharArray();
        char[] keyPassword = options.keypass != null ? options.keypass.toCharArray() : storePassword;
        String alias = options.alias != null ? options.alias : "mykey";
        if (alias.isEmpty()) {
            throw new Exception("The key needs a name: -alias is empty");
        }
        if (!options.keyalg.equalsIgnoreCase("RSA")) {
            throw new Exception("Only RSA keys can be made, not " + options.keyalg);
        }
        if (options.validity <= 0) {
            throw new Exception("The validity must be at least one day, not " + options.validity);
        }
        X500Principal owner = DistinguishedName.parse(Options.require(options.dname, "-dname"));
        StoreFile.requireFolder(path);

        KeyStore store;
        if (Files.exists(path) && Files.size(path) > 0) {
            store = StoreFile.load(path, storePassword, false);
            if (store.containsAlias(alias)) {
                throw new Exception("Key pair not generated, alias <" + alias + "> already exists");
            }
        } else {
            checkNewPassword(storePassword, "key store");
            // The platform's PKCS12 protects keys only with passwords of ASCII characters; JKS takes any text.
            store = KeyStore.getInstance(isAscii(storePassword) && isAscii(keyPassword) ? "PKCS12" : "JKS");
            store.load(null, null);
        }
        checkNewPassword(keyPassword, "key");

        if (options.verbose) {
            out.println("Generating " + options.keysize + " bit RSA key pair and self-signed certificate"
                    + " (SHA256withRSA) with a validity of " + options.validity + " days");
        }
        KeyPairGenerator generator = KeyPairGenerator.getInstance("RSA");
        generator.initialize(options.keysize);
        KeyPair pair = generator.generateKeyPair();
        Certificate certificate = SelfSignedCertificate.create(pair, owner, options.validity);
        store.setKeyEntry(alias, pair.getPrivate(), keyPassword, new Certificate[] {certificate});
        StoreFile.save(store, path, storePassword);
        if (options.verbose) {
            out.println("The new key is stored.");
        }
    }

    /** One line per entry that begins with the alias and a comma; every other line has no comma. */
    static void list(Options options, PrintStream out) throws Exception {
        KeyStore store = StoreFile.load(Paths.get(Options.require(options.keystore, "-keystore")),
                Options.require(options.storepass, "-storepass").toCharArray(), true);
        List<String> aliases = new ArrayList<>(Collections.list(store.aliases()));
        Collections.sort(aliases);
        out.println("Keystore type: " + store.getType());
        out.println("Keystore provider: " + store.getProvider().getName());
        out.println();
        out.println("Your keystore contains " + aliases.size() + (aliases.size() == 1 ? " entry" : " entries"));
        out.println();
        for (String alias : aliases) {
            out.println(alias + ", " + LIST_DATE.format(store.getCreationDate(alias).toInstant()) + ", "
                    + entryType(store, alias) + ",");
            Certificate certificate = store.getCertificate(alias);
            if (certificate != null) {
                out.println("Certificate fingerprint (SHA-256): " + fingerprint(certificate));
            }
        }
    }

    /** With the new password equal to the current one this only proves store password, alias and key password. */
    static void changeKeyPassword(Options options) throws Exception {
        Path path = Paths.get(Options.require(options.keystore, "-keystore"));
        char[] storePassword = Options.require(options.storepass, "-storepass").toCharArray();
        char[] keyPassword = options.keypass != null ? options.keypass.toCharArray() : storePassword;
        char[] newPassword = Options.require(options.newpass, "-new").toCharArray();
        String alias = Options.require(options.alias, "-alias");

        boolean changes = !Arrays.equals(keyPassword, newPassword);
        KeyStore store = StoreFile.load(path, storePassword, !changes);
        if (!store.containsAlias(alias)) {
            throw new Failure(Failure.Kind.NO_SUCH_ALIAS, "Alias <" + alias + "> does not exist");
        }
        if (!store.isKeyEntry(alias)) {
            throw new Failure(Failure.Kind.NOT_A_PRIVATE_KEY, "Alias <" + alias + "> holds no key, only a certificate");
        }
        Key key;
        try {
            key = changes ? store.getKey(alias, keyPassword) : KeyStores.key(store, alias, keyPassword);
        } catch (UnrecoverableKeyException e) {
            throw new Failure(Failure.Kind.WRONG_KEY_PASSWORD,
                    "Cannot recover key: the key password of <" + alias + "> is wrong", e);
        }
        if (!changes) {
            return;
        }
        checkNewPassword(newPassword, "new key");
        store.setKeyEntry(alias, key, newPassword, store.getCertificateChain(alias));
        StoreFile.save(store, path, storePassword);
    }

    private static void checkNewPassword(char[] password, String what) throws Exception {
        if (password.length < MINIMUM_PASSWORD_LENGTH) {
            throw new Exception("The " + what + " password must be at least " + MINIMUM_PASSWORD_LENGTH
                    + " characters long");
        }
    }

    private static boolean isAscii(char[] password) {
        for (char c : password) {
            if (c > 0x7F) {
                return false;
            }
        }
        return true;
    }

    private static String entryType(KeyStore store, String alias) throws Exception {
        if (store.entryInstanceOf(alias, KeyStore.PrivateKeyEntry.class)) {
            return "PrivateKeyEntry";
        }
        if (store.entryInstanceOf(alias, KeyStore.SecretKeyEntry.class)) {
            return "SecretKeyEntry";
        }
        return "trustedCertEntry";
    }

    private static String fingerprint(Certificate certificate) throws Exception {
        StringBuilder text = new StringBuilder();
        for (byte b : MessageDigest.getInstance("SHA-256").digest(certificate.getEncoded())) {
            text.append(text.length() == 0 ? "" : ":").append(String.format("%02X", b));
        }
        return text.toString();
    }
}
