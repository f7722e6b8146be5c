#pragma once

// What a book is, apart from its pictures and its signing key: the one value that the project
// file, the settings, the publish wizard and the command line read and write, and that a build
// takes as it is.

#include <QString>
#include <optional>

struct TBook {
    QString appName;
    QString packagePrefix;  // dot-separated; blanks in it are dropped from the package name
    QString packageName;    // the last part of the package name
    int versionCode = 1;
    QString versionName;
    QString icon;           // empty: the default icon beside the program
    bool thumbnails = false;
    bool keepJpeg = false;  // JPEG photos go into the book as JPEG, without loss, rather than as PNG
    int maxSide = 0;        // pictures larger on their longer side are made this large; 0: as they are
    // 0 the plain book, 1 the variant prepared for advertising. The publisher id is kept for
    // either, so that switching back offers it again; only the advertising variant hands it to
    // the manifest.
    int appType = 0;
    QString publishId;
    QString destination;    // the APK's path
    // True for a destination made from the app name, which follows the name; false for one the
    // person chose or typed, which is kept. Empty in files from before it was kept.
    std::optional<bool> destinationFollowsName;

    bool WithAds() const { return appType == 1; }
    // The publisher id the manifest gets: empty for the plain book.
    QString ManifestPublishId() const { return WithAds() ? publishId : QString(); }
    // The prefix without blanks, a dot, and the name.
    QString FullPackageName() const;
    // destinationFollowsName, or when it is unknown, whether the destination is named after the
    // app (or is not set at all).
    bool DestinationFollowsName() const;
};
