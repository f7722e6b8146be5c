#pragma once

// Which app an APK file is and which version of it, read from its compiled manifest, so that
// a build does not silently replace a newer version of the same app.

#include <QString>
#include <optional>

struct TApkIdentity {
    QString package;
    qint64 versionCode = 0;
};

// Nothing when the file is no APK whose manifest names a package and a version code. A path
// ending in ".aab" is read as an app bundle.
std::optional<TApkIdentity> ReadApkIdentity(const QString &apkPath);
