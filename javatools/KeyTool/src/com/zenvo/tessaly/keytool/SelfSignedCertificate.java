package com.zenvo.tessaly.keytool;

import java.io.ByteArrayInputStream;
import java.math.BigInteger;
import java.security.GeneralSecurityException;
import java.security.KeyPair;
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.security.Signature;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.security.interfaces.RSAPublicKey;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import javax.security.auth.x500.X500Principal;

/** A self-signed X.509 v3 certificate over an RSA key pair, signed with SHA256withRSA. */
final class SelfSignedCertificate {
    private static final String SHA256_WITH_RSA = "1.2.840.113549.1.1.11";
    private static final String SUBJECT_KEY_IDENTIFIER = "2.5.29.14";

    private SelfSignedCertificate() {
    }

    static X509Certificate create(KeyPair pair, X500Principal owner, int days) throws GeneralSecurityException {
        Instant from = Instant.now().truncatedTo(ChronoUnit.SECONDS);
        byte[] algorithm = Der.sequence(Der.oid(SHA256_WITH_RSA), Der.nullValue());
        byte[] name = owner.getEncoded();
        byte[] toBeSigned = Der.sequence(
                Der.explicit(0, Der.integer(BigInteger.TWO)), // version 3
                Der.integer(new BigInteger(64, new SecureRandom()).add(BigInteger.ONE)),
                algorithm,
                name,
                Der.sequence(Der.time(from), Der.time(from.plus(days, ChronoUnit.DAYS))),
                name,
                pair.getPublic().getEncoded(),
                Der.explicit(3, Der.sequence(subjectKeyIdentifier((RSAPublicKey) pair.getPublic()))));

        Signature signer = Signature.getInstance("SHA256withRSA");
        signer.initSign(pair.getPrivate());
        signer.update(toBeSigned);
        byte[] encoded = Der.sequence(toBeSigned, algorithm, Der.bitString(signer.sign()));

        // Reading it back through the platform proves the encoding before it goes into a store.
        X509Certificate certificate = (X509Certificate) CertificateFactory.getInstance("X.509")
                .generateCertificate(new ByteArrayInputStream(encoded));
        certificate.verify(pair.getPublic());
        return certificate;
    }

    /** The SHA-1 hash of the public key's bits, the usual way of naming a key in its certificate. */
    private static byte[] subjectKeyIdentifier(RSAPublicKey key) throws GeneralSecurityException {
        byte[] keyBits = Der.sequence(Der.integer(key.getModulus()), Der.integer(key.getPublicExponent()));
        byte[] identifier = MessageDigest.getInstance("SHA-1").digest(keyBits);
        return Der.sequence(Der.oid(SUBJECT_KEY_IDENTIFIER), Der.octetString(Der.octetString(identifier)));
    }
}
