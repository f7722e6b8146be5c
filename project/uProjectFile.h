#pragma once

// The project file: the application settings and the full paths of the pictures, in strip
// order. Reading and writing here are plain data; the main window binds them to the strip.

#include <QString>
#include <QStringList>

struct TProjectData {
    QString ApplicationName;
    int VersionCode = 1;
    QString VersionName;
    QString packageName;
    QString PackagePrefix;
    QString ApplicationIcon;
    bool CreateThumbnail = false;
    QString keyStorePath;
    QString newKeyStorePath;
    QString apkPath;
    QString admobPublishId;
    QStringList images; // picture paths as stored
};

// Writes the project file atomically; raises EAppError when it cannot be written.
void WriteProjectFile(const QString &path, const TProjectData &project);

// Reads a project file; raises EAppError when it is missing, not XML, or its thumbnail flag
// is not a number, "True" or "False".
TProjectData ReadProjectFile(const QString &path);

// Where a stored picture is looked for: its own path when a file is there, otherwise the
// project file's folder with the picture's file name (a project moved with its pictures).
QString ResolveProjectPicture(const QString &projectPath, const QString &storedPath);
