#pragma once

// What the interface and SDK dialogs decide, as plain functions: whether a folder is an Android
// SDK and whether a file can be the app's icon. No widgets here; the dialogs only show results.

#include <QImage>
#include <QSize>
#include <QString>

// The side of the icon preview, in pixels.
constexpr int IconPreviewSize = 48;

// The page from which the Android SDK is downloaded.
inline const QString AndroidSdkDownloadUrl = QStringLiteral("https://developer.android.com/studio#command-tools");

// True when `path` is an absolute folder holding the aligner: tools/zipalign of old SDKs or
// build-tools/<version>/zipalign of current ones (with ".exe" on Windows). A trailing
// separator makes no difference.
bool IsAndroidSdkFolder(const QString &path);

// A picture file judged as the app's icon.
struct TIconCheck {
    QImage preview; // fitted into the bounds asked for, aspect ratio kept; null when refused
    QString error;  // why the file cannot be the icon, ready to show; empty when accepted
    bool accepted() const { return !preview.isNull(); }
};

// Reads `path` as the picture reader of the build does, so that a file refused here would also
// fail the build: missing, empty, not a picture, damaged, or over the pixel ceiling.
TIconCheck CheckIconPicture(const QString &path, const QSize &bounds = {IconPreviewSize, IconPreviewSize});

// The file chooser's filter for icon pictures.
QString IconFileFilter();
