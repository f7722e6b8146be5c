/*
 * Enciphers and deciphers with RC4. Rc4Setup fills the state from a key and must run before
 * Rc4Apply. Rc4Apply XORs bytes with the keystream and carries S, i and j over, so several calls
 * in a row continue one stream.
 */
#include "uRc4.h"

#include "AppErrors.h"

#include <utility>

void Rc4Setup(TRc4State &state, const quint8 *key, int keyLength)
{
    if (keyLength < 1 || keyLength > 256)
        throw EAppError(QStringLiteral("RC4: Invalid key length"));
    for (int n = 0; n < 256; ++n)
        state.S[n] = static_cast<quint8>(n);
    quint8 j = 0;
    for (int n = 0; n < 256; ++n) {
        // Each quint8 cast makes the index wrap modulo 256, so j stays inside S.
        j = static_cast<quint8>(j + state.S[n] + key[n % keyLength]);
        std::swap(state.S[n], state.S[j]);
    }
    state.i = 0;
    state.j = 0;
}

void Rc4Apply(TRc4State &state, const quint8 *input, quint8 *output, qsizetype length)
{
    for (qsizetype n = 0; n < length; ++n) {
        state.i = static_cast<quint8>(state.i + 1);
        state.j = static_cast<quint8>(state.j + state.S[state.i]);
        std::swap(state.S[state.i], state.S[state.j]);
        output[n] = input[n] ^ state.S[static_cast<quint8>(state.S[state.i] + state.S[state.j])];
    }
}
