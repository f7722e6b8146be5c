package com.zenvo.tessaly.keytool;

import java.security.AlgorithmParameters;
import java.security.InvalidAlgorithmParameterException;
import java.security.InvalidKeyException;
import java.security.Key;
import java.security.NoSuchAlgorithmException;
import java.security.Provider;
import java.security.SecureRandom;
import java.security.Security;
import java.security.spec.AlgorithmParameterSpec;
import java.security.spec.InvalidParameterSpecException;
import java.util.Arrays;
import javax.crypto.BadPaddingException;
import javax.crypto.Cipher;
import javax.crypto.CipherSpi;
import javax.crypto.IllegalBlockSizeException;
import javax.crypto.Mac;
import javax.crypto.MacSpi;
import javax.crypto.NoSuchPaddingException;
import javax.crypto.SecretKey;
import javax.crypto.ShortBufferException;
import javax.crypto.spec.IvParameterSpec;
import javax.crypto.spec.PBEParameterSpec;
import javax.crypto.spec.SecretKeySpec;

/**
 * Opens PKCS12 stores of the platform's default protection (AES-256 under PBKDF2 with
 * HMAC-SHA256, an HMAC-SHA256 integrity check) with the password keys derived by
 * PasswordKeys: the same keys, in a fraction of the time a short-lived process needs for the
 * platform's own derivation. It takes part in reading only; anything else, and any key or
 * parameters it does not expect, it leaves to the platform, and a thread can turn it off.
 */
public final class FastPasswordKeys extends Provider {
    private static final long serialVersionUID = 1L;
    private static final String NAME = "TessalyPasswordKeys";
    private static final ThreadLocal<Boolean> OFF = ThreadLocal.withInitial(() -> false);

    private FastPasswordKeys() {
        super(NAME, "1.0", "PKCS12 password keys for reading stores");
        put("Mac.HmacPBESHA256", IntegrityMac.class.getName());
        put("Cipher.PBEWithHmacSHA256AndAES_256", ReadingCipher.class.getName());
    }

    /** Puts the provider first, once per process. */
    static synchronized void install() {
        if (Security.getProvider(NAME) == null) {
            Security.insertProviderAt(new FastPasswordKeys(), 1);
        }
    }

    /** Whether this thread leaves the derivation to the platform. */
    static void leaveToPlatform(boolean leave) {
        OFF.set(leave);
    }

    // The password of a key made by the "PBE" key factory, as the platform's own classes take it.
    private static char[] password(Key key) throws InvalidKeyException {
        if (OFF.get()) {
            throw new InvalidKeyException("left to the platform");
        }
        byte[] bytes = key instanceof SecretKey && !(key instanceof javax.crypto.interfaces.PBEKey)
                && key.getAlgorithm().regionMatches(true, 0, "PBE", 0, 3) ? key.getEncoded() : null;
        if (bytes == null || bytes.length == 0) {
            throw new InvalidKeyException("not a password key this provider reads");
        }
        char[] chars = new char[bytes.length];
        for (int i = 0; i < bytes.length; i++) {
            chars[i] = (char) (bytes[i] & 0x7f);
        }
        Arrays.fill(bytes, (byte) 0);
        return chars;
    }

    private static PBEParameterSpec parameters(AlgorithmParameterSpec spec) throws InvalidAlgorithmParameterException {
        if (!(spec instanceof PBEParameterSpec) || ((PBEParameterSpec) spec).getIterationCount() <= 0
                || ((PBEParameterSpec) spec).getSalt() == null) {
            throw new InvalidAlgorithmParameterException("not parameters this provider reads");
        }
        return (PBEParameterSpec) spec;
    }

    /** HmacPBESHA256: HMAC-SHA256 under the store's PKCS12-derived key. */
    public static final class IntegrityMac extends MacSpi {
        private Mac hmac;

        @Override
        protected int engineGetMacLength() {
            return 32;
        }

        @Override
        protected void engineInit(Key key, AlgorithmParameterSpec params)
                throws InvalidKeyException, InvalidAlgorithmParameterException {
            char[] chars = password(key);
            PBEParameterSpec pbe = parameters(params);
            byte[] derived = PasswordKeys.pkcs12MacKey(chars, pbe.getSalt(), pbe.getIterationCount());
            Arrays.fill(chars, '\0');
            try {
                hmac = Mac.getInstance("HmacSHA256");
                hmac.init(new SecretKeySpec(derived, "HmacSHA256"));
            } catch (NoSuchAlgorithmException e) {
                throw new InvalidKeyException(e);
            } finally {
                Arrays.fill(derived, (byte) 0);
            }
        }

        @Override
        protected void engineUpdate(byte input) {
            hmac.update(input);
        }

        @Override
        protected void engineUpdate(byte[] input, int offset, int length) {
            hmac.update(input, offset, length);
        }

        @Override
        protected byte[] engineDoFinal() {
            return hmac.doFinal();
        }

        @Override
        protected void engineReset() {
            if (hmac != null) {
                hmac.reset();
            }
        }
    }

    /** PBEWithHmacSHA256AndAES_256 for decryption: AES-256-CBC under the PBKDF2-derived key. */
    public static final class ReadingCipher extends CipherSpi {
        private Cipher aes;
        private AlgorithmParameters parameters;

        @Override
        protected void engineSetMode(String mode) throws NoSuchAlgorithmException {
            if (!"CBC".equalsIgnoreCase(mode)) {
                throw new NoSuchAlgorithmException("only CBC");
            }
        }

        @Override
        protected void engineSetPadding(String padding) throws NoSuchPaddingException {
            if (!"PKCS5Padding".equalsIgnoreCase(padding)) {
                throw new NoSuchPaddingException("only PKCS5Padding");
            }
        }

        @Override
        protected int engineGetBlockSize() {
            return 16;
        }

        @Override
        protected int engineGetOutputSize(int inputLength) {
            return aes == null ? inputLength + 16 : aes.getOutputSize(inputLength);
        }

        @Override
        protected byte[] engineGetIV() {
            return aes == null ? null : aes.getIV();
        }

        @Override
        protected AlgorithmParameters engineGetParameters() {
            return parameters;
        }

        @Override
        protected void engineInit(int mode, Key key, SecureRandom random) throws InvalidKeyException {
            throw new InvalidKeyException("parameters are needed");
        }

        @Override
        protected void engineInit(int mode, Key key, AlgorithmParameters params, SecureRandom random)
                throws InvalidKeyException, InvalidAlgorithmParameterException {
            if (params == null) {
                throw new InvalidAlgorithmParameterException("parameters are needed");
            }
            try {
                engineInit(mode, key, params.getParameterSpec(PBEParameterSpec.class), random);
            } catch (InvalidParameterSpecException e) {
                throw new InvalidAlgorithmParameterException(e);
            }
            parameters = params;
        }

        @Override
        protected void engineInit(int mode, Key key, AlgorithmParameterSpec params, SecureRandom random)
                throws InvalidKeyException, InvalidAlgorithmParameterException {
            if (mode != Cipher.DECRYPT_MODE) {
                throw new InvalidKeyException("reading only");
            }
            PBEParameterSpec pbe = parameters(params);
            if (!(pbe.getParameterSpec() instanceof IvParameterSpec)) {
                throw new InvalidAlgorithmParameterException("an IV is needed");
            }
            char[] chars = password(key);
            byte[] secret = PasswordKeys.utf8(chars);
            Arrays.fill(chars, '\0');
            byte[] derived = PasswordKeys.pbkdf2(secret, pbe.getSalt(), pbe.getIterationCount(), 32);
            Arrays.fill(secret, (byte) 0);
            try {
                aes = Cipher.getInstance("AES/CBC/PKCS5Padding");
                aes.init(mode, new SecretKeySpec(derived, "AES"), pbe.getParameterSpec(), random);
            } catch (NoSuchAlgorithmException | NoSuchPaddingException e) {
                throw new InvalidKeyException(e);
            } finally {
                Arrays.fill(derived, (byte) 0);
            }
            parameters = null;
        }

        @Override
        protected byte[] engineUpdate(byte[] input, int offset, int length) {
            return aes.update(input, offset, length);
        }

        @Override
        protected int engineUpdate(byte[] input, int offset, int length, byte[] output, int outputOffset)
                throws ShortBufferException {
            return aes.update(input, offset, length, output, outputOffset);
        }

        @Override
        protected byte[] engineDoFinal(byte[] input, int offset, int length)
                throws IllegalBlockSizeException, BadPaddingException {
            return aes.doFinal(input, offset, length);
        }

        @Override
        protected int engineDoFinal(byte[] input, int offset, int length, byte[] output, int outputOffset)
                throws ShortBufferException, IllegalBlockSizeException, BadPaddingException {
            return aes.doFinal(input, offset, length, output, outputOffset);
        }
    }
}
