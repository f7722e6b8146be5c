#pragma once

// RC4 as the template code file is enciphered with (no keystream bytes dropped). The key is
// part of the template file format, not a credential.

#include <QtGlobal>
#include <array>

struct TRc4State {
    std::array<quint8, 256> S{};
    quint8 i = 0;
    quint8 j = 0;
};

// The key of the templates' code file, "tqlzdurbesh".
inline constexpr char ClassesCipherKey[] = "tqlzdurbesh";
inline constexpr int ClassesCipherKeyLength = 11;

// Key schedule; raises EAppError("RC4: Invalid key length") unless 1 <= keyLength <= 256.
void Rc4Setup(TRc4State &state, const quint8 *key, int keyLength);
// Writes input XOR keystream to output (they may be the same buffer), advancing the state.
void Rc4Apply(TRc4State &state, const quint8 *input, quint8 *output, qsizetype length);
