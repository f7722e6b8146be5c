/*
 * Checks the MD5 and RC4 routines against fixed input and output pairs, and the EAppError each
 * raises on input it refuses. MD5 is checked on bytes in memory and on the same bytes read back
 * from a file, so both paths must give one digest. RC4 goes through a helper that sets up a state,
 * discards some key stream, then enciphers.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uMd5.h"
#include "uRc4.h"

#include <gtest/gtest.h>

TEST(Cipher, Md5MatchesThePublishedVectors)
{
    // The inputs run from empty to 80 bytes, so at least one spans more than one 64-byte MD5
    // block.
    const struct {
        QByteArray input;
        const char *digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {QByteArray("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a"},
    };
    testsupport::TempFolder temp;
    for (const auto &v : vectors) {
        EXPECT_EQ(DigestToHex(Md5Digest(v.input)), QString::fromLatin1(v.digest));
        EXPECT_EQ(DigestToHex(FileDigest(temp.write(QStringLiteral("f"), v.input))), QString::fromLatin1(v.digest));
    }
    // A path that was never written must raise EAppError rather than give a digest.
    EXPECT_THROW(FileDigest(temp.file(QStringLiteral("missing"))), EAppError);
}

TEST(Cipher, Rc4MatchesThePublishedVectors)
{
    // The discard buffer of skip zero bytes is enciphered first only to use up that much key
    // stream, so data is enciphered from key-stream offset skip.
    const auto run = [](const QByteArray &key, QByteArray data, int skip = 0) {
        TRc4State state;
        Rc4Setup(state, reinterpret_cast<const quint8 *>(key.constData()), static_cast<int>(key.size()));
        QByteArray discard(skip, '\0');
        Rc4Apply(state, reinterpret_cast<const quint8 *>(discard.constData()), reinterpret_cast<quint8 *>(discard.data()), skip);
        Rc4Apply(state, reinterpret_cast<const quint8 *>(data.constData()), reinterpret_cast<quint8 *>(data.data()), data.size());
        return data.toHex();
    };
    EXPECT_EQ(run("Key", "Plaintext"), QByteArray("bbf316e8d940af0ad3"));
    EXPECT_EQ(run("Wiki", "pedia"), QByteArray("1021bf0420"));
    // Key stream for the 40-bit key 0102030405 at offsets 0 and 768.
    const QByteArray key = QByteArray::fromHex("0102030405");
    EXPECT_EQ(run(key, QByteArray(16, '\0')), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
    EXPECT_EQ(run(key, QByteArray(16, '\0'), 768), QByteArray("eb62638d4f0ba1fe9fca20e05bf8ff2b"));
    // Deciphering is enciphering again.
    EXPECT_EQ(QByteArray::fromHex(run("Key", QByteArray::fromHex(run("Key", "round trip")))), QByteArray("round trip"));

    TRc4State state;
    // The array holds 257 bytes so the 257-byte length can be passed; the checks are on length: 0
    // and 257 raise EAppError, 256 is accepted.
    const quint8 longKey[257] = {};
    EXPECT_THROW(Rc4Setup(state, longKey, 0), EAppError);
    EXPECT_THROW(Rc4Setup(state, longKey, 257), EAppError);
    EXPECT_NO_THROW(Rc4Setup(state, longKey, 256));
}
