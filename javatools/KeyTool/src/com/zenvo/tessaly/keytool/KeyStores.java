package com.zenvo.tessaly.keytool;

import java.io.File;
import java.io.IOException;
import java.security.GeneralSecurityException;
import java.security.Key;
import java.security.KeyStore;
import java.util.HashMap;
import java.util.IdentityHashMap;
import java.util.Map;

/**
 * Opens key stores for reading. A process that serves a whole build remembers the stores it
 * opened and the keys it recovered, so that checking a key and signing with it derive the
 * password keys once: that derivation is most of the time a PKCS12 store takes to open, and
 * such a process derives them with FastPasswordKeys. Should a store or key not open that way,
 * the platform's own derivation tries again, so that a password is only ever refused by it. A
 * store is remembered with its file's size and time, so one that changed meanwhile is read again.
 */
public final class KeyStores {
    private static boolean remembering;
    private static final Map<String, KeyStore> STORES = new HashMap<>();
    private static final Map<KeyStore, Map<String, Key>> KEYS = new IdentityHashMap<>();

    private KeyStores() {
    }

    /** From now on, stores and keys are opened once per file, password and alias. */
    public static synchronized void remember() {
        remembering = true;
        FastPasswordKeys.install();
    }

    /** The store's type is recognised from its content. Throws as KeyStore.getInstance does. */
    public static synchronized KeyStore open(File file, char[] password) throws IOException,
            GeneralSecurityException {
        if (!remembering) {
            return KeyStore.getInstance(file, password);
        }
        String identity = file.getAbsolutePath() + '\0' + file.length() + '\0' + file.lastModified() + '\0'
                + new String(password);
        KeyStore store = STORES.get(identity);
        if (store == null) {
            try {
                store = KeyStore.getInstance(file, password);
            } catch (IOException | GeneralSecurityException e) {
                FastPasswordKeys.leaveToPlatform(true);
                try {
                    store = KeyStore.getInstance(file, password);
                } finally {
                    FastPasswordKeys.leaveToPlatform(false);
                }
            }
            STORES.put(identity, store);
        }
        return store;
    }

    /** The key of `alias` in a store opened here. Throws as KeyStore.getKey does. */
    public static synchronized Key key(KeyStore store, String alias, char[] password)
            throws GeneralSecurityException {
        if (!remembering) {
            return store.getKey(alias, password);
        }
        Map<String, Key> keys = KEYS.computeIfAbsent(store, s -> new HashMap<>());
        String identity = alias + '\0' + new String(password);
        Key key = keys.get(identity);
        if (key == null) {
            try {
                key = store.getKey(alias, password);
            } catch (GeneralSecurityException e) {
                FastPasswordKeys.leaveToPlatform(true);
                try {
                    key = store.getKey(alias, password);
                } finally {
                    FastPasswordKeys.leaveToPlatform(false);
                }
            }
            keys.put(identity, key);
        }
        return key;
    }
}
