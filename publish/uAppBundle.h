#pragma once

// Turns a built book (its APK) into an app bundle for the store: the base module holds the
// manifest and resource table in the bundle's protocol-buffer form, the code, the resources and
// the assets; pictures beyond the base module's limit go into install-time asset packs, which
// phones merge into the app's assets when they install it, so the book reads them as before.

#include <QString>
#include <QStringList>

// The sizes a bundle must keep to, in bytes as stored in the bundle (pictures are kept
// uncompressed, so a phone downloads about that much).
struct TBundleLimits {
    qint64 baseModule;
    qint64 assetPack;
    qint64 installTimePacks;
    // The store's figures.
    static TBundleLimits Store();
};

// What a bundle holds, for the build's report and the tests.
struct TBundleLayout {
    qint64 baseBytes = 0;
    QList<qint64> packBytes; // one per asset pack, in order
    QStringList packs;       // the asset packs' module names
};

// Writes the unsigned bundle of `apk` to `bundle`, replacing it; `package` is the book's
// package name, which the asset packs' manifests repeat. Raises EAppError when the APK cannot be
// read or converted, and when the pictures do not fit the limits (the message says what helps).
TBundleLayout WriteAppBundle(const QString &apk, const QString &bundle, const QString &package,
                             const TBundleLimits &limits = TBundleLimits::Store());

// Whether a destination asks for an app bundle rather than an APK.
bool IsBundlePath(const QString &path);
