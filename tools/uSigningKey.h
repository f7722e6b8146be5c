#pragma once

// A key to sign with: its key store, its alias and both passwords. Made once, by the publish
// wizard's key pages or by the command line, and handed whole to the build and the signer.

#include <QString>

struct TSigningKey {
    QString storePath;
    QString alias;
    QString storePassword;
    QString keyPassword;

    bool operator==(const TSigningKey &) const = default;
};
