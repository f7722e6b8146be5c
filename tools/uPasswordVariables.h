#pragma once

// The environment variables that carry passwords: our Java tools read them from their own
// environment, never from their arguments, which any user of the machine can see; the
// command-line builder takes the same names from the environment it is started in.

inline constexpr char StorePasswordVariable[] = "TESSALY_STORE_PASSWORD";
inline constexpr char KeyPasswordVariable[] = "TESSALY_KEY_PASSWORD";
inline constexpr char NewPasswordVariable[] = "TESSALY_NEW_PASSWORD";
