#pragma once

// What the store takes, in one table: each figure with the date it was read and where. The
// figures change; when the store's help pages change them, change them here and nowhere else.

#include <QtGlobal>

struct TStoreLimit {
    qint64 bytes;
    const char *what;
    const char *asOf;   // when the figure was read
    const char *source; // where it is published
};

namespace store {

constexpr qint64 MB = 1000 * 1000;

// An APK uploaded as it is.
constexpr TStoreLimit Apk{100 * MB, "APK upload size", "2026-12",
                          "Google Play Console Help, \"Maximum size limits\": APKs up to 100 MB"};
// The base module of an app bundle, as phones download it (compressed).
constexpr TStoreLimit BaseModule{200 * MB, "app bundle base module, compressed download size", "2026-12",
                                 "Google Play Console Help, \"Maximum size limits\": 200 MB for the base module"};
// One asset pack. The smaller, older figure for a single pack is used: a bundle made to it is
// accepted under either.
constexpr TStoreLimit AssetPack{512 * MB, "one asset pack, download size", "2026-12",
                                "Android Developers, \"Play Asset Delivery\", size limits: 512 MB per pack"};
// All install-time asset packs together; the smallest figure the store has published.
constexpr TStoreLimit InstallTimePacks{1000 * MB, "all install-time asset packs together, download size", "2026-12",
                                       "Android Developers, \"Play Asset Delivery\", size limits: 1 GB install-time total"};

} // namespace store
