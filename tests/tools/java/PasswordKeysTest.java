package com.zenvo.tessaly.keytool;

import java.security.AlgorithmParameters;
import java.security.Provider;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import javax.crypto.Cipher;
import javax.crypto.Mac;
import javax.crypto.SecretKey;
import javax.crypto.SecretKeyFactory;
import javax.crypto.spec.IvParameterSpec;
import javax.crypto.spec.PBEKeySpec;
import javax.crypto.spec.PBEParameterSpec;

// The password keys of FastPasswordKeys against the platform's own, through tables of passwords
// (short, a block long, longer than a block), salts and iteration counts, and what the provider
// takes part in and what it leaves to the platform. It sits in the key tool's package to reach
// its package-private members.
public final class PasswordKeysTest {
    private static final List<String> failures = new ArrayList<>();
    private static int checks;
    private static final Random random = new Random(7);

    private static void check(String what, boolean ok) {
        ++checks;
        if (!ok) failures.add(what);
    }

    private static char[] password(int length) {
        char[] chars = new char[length];
        for (int i = 0; i < length; i++) chars[i] = (char) (33 + random.nextInt(94));
        return chars;
    }

    private static byte[] bytes(int length) {
        byte[] bytes = new byte[length];
        random.nextBytes(bytes);
        return bytes;
    }

    private static SecretKey pbeKey(char[] password) throws Exception {
        return SecretKeyFactory.getInstance("PBE").generateSecret(new PBEKeySpec(password));
    }

    private static void pbkdf2() throws Exception {
        for (int length : new int[] {1, 6, 63, 64, 65, 100})
            for (int iterations : new int[] {1, 2, 1000})
                for (int size : new int[] {16, 32, 48}) {
                    char[] password = password(length);
                    byte[] salt = bytes(1 + random.nextInt(40));
                    byte[] platform = SecretKeyFactory.getInstance("PBKDF2WithHmacSHA256", "SunJCE")
                            .generateSecret(new PBEKeySpec(password, salt, iterations, 8 * size)).getEncoded();
                    check("PBKDF2, password " + length + ", " + iterations + " iterations, " + size + " bytes",
                          Arrays.equals(PasswordKeys.pbkdf2(PasswordKeys.utf8(password), salt, iterations, size), platform));
                }
    }

    private static void integrityMac() throws Exception {
        for (int length : new int[] {1, 6, 31, 32, 33, 64, 100})
            for (int saltLength : new int[] {8, 20, 64, 65})
                for (int iterations : new int[] {1, 1000}) {
                    SecretKey key = pbeKey(password(length));
                    PBEParameterSpec parameters = new PBEParameterSpec(bytes(saltLength), iterations);
                    byte[] data = bytes(random.nextInt(300));
                    Mac platform = Mac.getInstance("HmacPBESHA256", "SunJCE");
                    platform.init(key, parameters);
                    Mac fast = Mac.getInstance("HmacPBESHA256");
                    fast.init(key, parameters);
                    String what = "MAC, password " + length + ", salt " + saltLength + ", " + iterations + " iterations";
                    check(what + " by the provider", fast.getProvider() instanceof FastPasswordKeys);
                    check(what, Arrays.equals(fast.doFinal(data), platform.doFinal(data)));
                }
    }

    private static void readingCipher() throws Exception {
        for (int length : new int[] {6, 64, 100})
            for (int iterations : new int[] {1, 1000}) {
                SecretKey key = pbeKey(password(length));
                PBEParameterSpec spec = new PBEParameterSpec(bytes(20), iterations, new IvParameterSpec(bytes(16)));
                Cipher encrypting = Cipher.getInstance("PBEWithHmacSHA256AndAES_256");
                encrypting.init(Cipher.ENCRYPT_MODE, key, spec);
                String what = "cipher, password " + length + ", " + iterations + " iterations";
                check(what + ": encrypting is left to the platform", !(encrypting.getProvider() instanceof FastPasswordKeys));
                byte[] plain = bytes(random.nextInt(200));
                byte[] encrypted = encrypting.doFinal(plain);
                AlgorithmParameters parameters = encrypting.getParameters();
                Cipher decrypting = Cipher.getInstance("PBEWithHmacSHA256AndAES_256");
                decrypting.init(Cipher.DECRYPT_MODE, key, parameters);
                check(what + ": decrypted by the provider", decrypting.getProvider() instanceof FastPasswordKeys);
                check(what, Arrays.equals(decrypting.doFinal(encrypted), plain));
            }
    }

    private static void leftToThePlatform() throws Exception {
        PBEParameterSpec parameters = new PBEParameterSpec(bytes(20), 10);
        FastPasswordKeys.leaveToPlatform(true);
        Mac off;
        try {
            off = Mac.getInstance("HmacPBESHA256");
            off.init(pbeKey(password(8)), parameters);
        } finally {
            FastPasswordKeys.leaveToPlatform(false);
        }
        check("a thread that turns it off gets the platform's", !(off.getProvider() instanceof FastPasswordKeys));
        Mac empty = Mac.getInstance("HmacPBESHA256");
        empty.init(pbeKey(new char[0]), parameters);
        check("an empty password goes to the platform", !(empty.getProvider() instanceof FastPasswordKeys));
    }

    public static void main(String[] args) throws Exception {
        FastPasswordKeys.install();
        FastPasswordKeys.install(); // once per process however often asked
        Provider[] providers = java.security.Security.getProviders();
        check("first and once", providers[0] instanceof FastPasswordKeys
              && Arrays.stream(providers).filter(p -> p instanceof FastPasswordKeys).count() == 1);
        pbkdf2();
        integrityMac();
        readingCipher();
        leftToThePlatform();
        for (String failure : failures) System.out.println("FAILED: " + failure);
        System.out.println(checks + " checks, " + failures.size() + " failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }
}
