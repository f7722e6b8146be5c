#pragma once

// The project file: the application settings and the full paths of the pictures, in strip
// order. Reading and writing here are plain data; the main window binds them to the strip.

#include "uBook.h"

#include <QString>
#include <QStringList>

struct TProjectData {
    TBook book; // its app type is not kept in the file and stays as it was
    QString VersionCodeAsStored; // the text read, which a build checks rather than take letters for 1
    QString keyStorePath;
    QString newKeyStorePath;
    QStringList images; // picture paths as stored
};

// Writes the project file atomically; raises EAppError when it cannot be written.
void WriteProjectFile(const QString &path, const TProjectData &project);

// Reads a project file into `project`, which is changed only when the whole file was read;
// values the file lacks keep what `project` held. Raises EAppError, leaving `project` as it was,
// when the file cannot be read, is not well-formed XML, has no "config" or no "images" element,
// or, with "'<value>' is not a valid boolean value", when "CreateThumbnail" is neither a number
// nor "True" or "False".
void ReadProjectFile(const QString &path, TProjectData &project);

// The same, starting from the defaults above; for callers that stop on any error.
TProjectData ReadProjectFile(const QString &path);

// Rewrites only the content of "config"/"ApplicationName" (one CDATA section) and saves the
// file atomically. Leaves the file unchanged when one of the two elements is missing. The
// CDATA markers "<![CDATA[" and "]]>" are removed from the name, as a save removes them.
// Raises EAppError when the file cannot be read, parsed or saved.
void WriteApplicationName(const QString &projectPath, const QString &name);

// Makes the project's icon, destination and key store paths absolute: a relative one is taken
// from the project file's folder, never the current one, so a project builds the same from
// anywhere. The icon falls back to its bare name beside the project file, as pictures do; an
// icon found nowhere, or one naming the earlier versions' default icon in any folder, becomes
// the default icon. Returns the stored icon when it was replaced so, for the caller to say;
// empty otherwise.
QString ResolveProjectPaths(const QString &projectPath, TProjectData &project);

// Where a stored picture is looked for: its own path when a file is there, otherwise the
// project file's folder with the picture's file name (a project moved with its pictures).
// A relative stored path counts from the project file's folder, never from the working folder.
QString ResolveProjectPicture(const QString &projectPath, const QString &storedPath);
