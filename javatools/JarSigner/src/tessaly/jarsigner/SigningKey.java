package tessaly.jarsigner;

import com.zenvo.tessaly.keytool.KeyStores;
import java.io.File;
import java.io.IOException;
import java.security.GeneralSecurityException;
import java.security.Key;
import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.PrivateKey;
import java.security.UnrecoverableKeyException;
import java.security.cert.Certificate;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The private key and certificate chain of one alias, read from a PKCS12 or JKS key store. */
final class SigningKey {
    final PrivateKey privateKey;
    final List<X509Certificate> certificates;

    private SigningKey(PrivateKey privateKey, List<X509Certificate> certificates) {
        this.privateKey = privateKey;
        this.certificates = certificates;
    }

    static SigningKey load(String storePath, char[] storePassword, String alias, char[] keyPassword)
            throws SignFailure {
        KeyStore store = openStore(storePath, storePassword);
        try {
            if (!store.containsAlias(alias)) {
                throw new SignFailure("The key store \"" + storePath + "\" holds no key named \""
                        + alias + "\". Its keys are: " + aliasList(store) + ". Choose one of them.");
            }
            if (!store.isKeyEntry(alias)) {
                throw new SignFailure("The entry \"" + alias + "\" in \"" + storePath
                        + "\" is a certificate without a private key. Choose a key entry.");
            }
            Key key = KeyStores.key(store, alias, keyPassword);
            if (!(key instanceof PrivateKey)) {
                throw new SignFailure("The entry \"" + alias + "\" holds no private key. Choose a key entry.");
            }
            return new SigningKey((PrivateKey) key, chainOf(store, alias));
        } catch (UnrecoverableKeyException e) {
            throw new SignFailure("The password of the key \"" + alias
                    + "\" is wrong. Enter the password the key was created with.", e);
        } catch (GeneralSecurityException e) {
            throw new SignFailure("The key \"" + alias + "\" cannot be read: " + e.getMessage(), e);
        }
    }

    // The store's type is recognised from its content, so old JKS stores work like PKCS12 ones.
    private static KeyStore openStore(String storePath, char[] storePassword) throws SignFailure {
        File file = new File(storePath);
        if (!file.isFile()) {
            throw new SignFailure("There is no key store file \"" + storePath
                    + "\". Check the path of the key store.");
        }
        try {
            return KeyStores.open(file, storePassword);
        } catch (IOException e) {
            if (e.getCause() instanceof UnrecoverableKeyException) {
                throw new SignFailure("The password of the key store \"" + storePath
                        + "\" is wrong. Enter the password the key store was created with.", e);
            }
            throw new SignFailure("The key store \"" + storePath + "\" cannot be read: "
                    + e.getMessage(), e);
        } catch (KeyStoreException e) {
            throw new SignFailure("The file \"" + storePath
                    + "\" is not a key store (PKCS12 or JKS). Choose a key store file.", e);
        } catch (GeneralSecurityException e) {
            throw new SignFailure("The key store \"" + storePath + "\" cannot be read: "
                    + e.getMessage(), e);
        }
    }

    private static String aliasList(KeyStore store) throws KeyStoreException {
        List<String> aliases = Collections.list(store.aliases());
        Collections.sort(aliases);
        return aliases.isEmpty() ? "(none)" : "\"" + String.join("\", \"", aliases) + "\"";
    }

    private static List<X509Certificate> chainOf(KeyStore store, String alias) throws SignFailure,
            KeyStoreException {
        Certificate[] chain = store.getCertificateChain(alias);
        if (chain == null || chain.length == 0) {
            throw new SignFailure("The key \"" + alias + "\" has no certificate. Choose another key.");
        }
        List<X509Certificate> certificates = new ArrayList<>();
        for (Certificate certificate : chain) {
            if (!(certificate instanceof X509Certificate)) {
                throw new SignFailure("The certificate of the key \"" + alias
                        + "\" is not an X.509 certificate. Choose another key.");
            }
            certificates.add((X509Certificate) certificate);
        }
        return certificates;
    }
}
