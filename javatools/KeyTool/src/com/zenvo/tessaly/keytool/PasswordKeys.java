package com.zenvo.tessaly.keytool;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * The keys a PKCS12 store derives from its password with HMAC-SHA256 and SHA-256: PBKDF2 for
 * its encrypted bags and the PKCS12 derivation for its integrity check. Each runs tens of
 * thousands of digests of one block; here those are words in a loop.
 */
final class PasswordKeys {
    private static final int BLOCK = 64;
    private static final int DIGEST = 32;

    private PasswordKeys() {
    }

    /** PBKDF2 with HMAC-SHA256 (RFC 8018). */
    static byte[] pbkdf2(byte[] password, byte[] salt, int iterations, int length) {
        byte[] key = password.length > BLOCK ? Sha256.bytes(Sha256.digest(Sha256.initial(), password, password.length), 8)
                : password;
        int[] inner = padState(key, 0x36);
        int[] outer = padState(key, 0x5c);
        byte[] derived = new byte[length];
        int[] w = Sha256.block();
        for (int index = 1; (index - 1) * DIGEST < length; index++) {
            byte[] first = Arrays.copyOf(salt, salt.length + 4);
            for (int i = 0; i < 4; i++) {
                first[salt.length + i] = (byte) (index >>> (24 - 8 * i));
            }
            int[] u = Sha256.digest(inner.clone(), first, BLOCK + first.length);
            u = Sha256.digest(outer.clone(), Sha256.bytes(u, 8), BLOCK + DIGEST);
            int[] sum = u.clone();
            for (int round = 1; round < iterations; round++) {
                u = hmacOfDigest(inner, outer, u, w);
                for (int i = 0; i < 8; i++) {
                    sum[i] ^= u[i];
                }
            }
            byte[] piece = Sha256.bytes(sum, 8);
            int at = (index - 1) * DIGEST;
            System.arraycopy(piece, 0, derived, at, Math.min(DIGEST, length - at));
        }
        return derived;
    }

    /** The MAC key of a PKCS12 store (RFC 7292 appendix B, ID 3) for SHA-256: one digest long. */
    static byte[] pkcs12MacKey(char[] password, byte[] salt, int iterations) {
        byte[] bmp = new byte[password.length == 0 ? 0 : 2 * password.length + 2];
        for (int i = 0; i < password.length; i++) {
            bmp[2 * i] = (byte) (password[i] >>> 8);
            bmp[2 * i + 1] = (byte) password[i];
        }
        byte[] message = new byte[BLOCK + repeatedLength(salt) + repeatedLength(bmp)];
        Arrays.fill(message, 0, BLOCK, (byte) 3);
        repeat(salt, message, BLOCK, repeatedLength(salt));
        repeat(bmp, message, BLOCK + repeatedLength(salt), repeatedLength(bmp));
        int[] a = Sha256.digest(Sha256.initial(), message, message.length);
        int[] w = Sha256.block();
        for (int round = 1; round < iterations; round++) {
            System.arraycopy(a, 0, w, 0, 8);
            pad(w, DIGEST);
            a = Sha256.initial();
            Sha256.compress(a, w);
        }
        Arrays.fill(bmp, (byte) 0);
        Arrays.fill(message, (byte) 0);
        return Sha256.bytes(a, 8);
    }

    static byte[] utf8(char[] password) {
        return new String(password).getBytes(StandardCharsets.UTF_8);
    }

    // The state after the key, padded to a block and XORed with `pad`.
    private static int[] padState(byte[] key, int pad) {
        byte[] block = new byte[BLOCK];
        for (int i = 0; i < BLOCK; i++) {
            block[i] = (byte) ((i < key.length ? key[i] : 0) ^ pad);
        }
        int[] w = Sha256.block();
        for (int i = 0; i < 16; i++) {
            w[i] = (block[4 * i] & 0xff) << 24 | (block[4 * i + 1] & 0xff) << 16 | (block[4 * i + 2] & 0xff) << 8
                    | (block[4 * i + 3] & 0xff);
        }
        int[] state = Sha256.initial();
        Sha256.compress(state, w);
        return state;
    }

    // HMAC of a digest-long message, from the states after the key's two pads.
    private static int[] hmacOfDigest(int[] inner, int[] outer, int[] message, int[] w) {
        System.arraycopy(message, 0, w, 0, 8);
        pad(w, BLOCK + DIGEST);
        int[] innerSum = inner.clone();
        Sha256.compress(innerSum, w);
        System.arraycopy(innerSum, 0, w, 0, 8);
        pad(w, BLOCK + DIGEST);
        int[] outerSum = outer.clone();
        Sha256.compress(outerSum, w);
        return outerSum;
    }

    // Words 8 to 15 of a block whose first eight words end a message of `total` bytes.
    private static void pad(int[] w, int total) {
        w[8] = 0x80000000;
        Arrays.fill(w, 9, 15, 0);
        w[15] = total * 8;
    }

    private static int repeatedLength(byte[] bytes) {
        return bytes.length == 0 ? 0 : (bytes.length + BLOCK - 1) / BLOCK * BLOCK;
    }

    private static void repeat(byte[] bytes, byte[] into, int from, int length) {
        for (int i = 0; i < length; i++) {
            into[from + i] = bytes[i % bytes.length];
        }
    }
}
