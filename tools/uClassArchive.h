#pragma once

// The class data archive of the build's Java process, kept in the user's cache folder: the first
// run of a runtime writes it as it ends, later runs map the classes instead of loading them.
// An archive is made per runtime and per set of tool archives, so that a new runtime or a new
// version of the program makes its own; a file there that this user did not make, or that others
// may change, is never handed to the runtime.

#include <QString>
#include <QStringList>

struct TClassArchive {
    QStringList runtimeArguments; // what the runtime is given to use or to make the archive
    QString made;                 // the file the runtime writes as it ends; empty when it uses one
    QString path;                 // where the archive lives once made; empty when there is none
};

// The archive for `java` running the tool archives in `toolsFolder`, in `cacheFolder` (made
// private to the user when missing). Without a usable folder: no archive, no arguments.
TClassArchive PrepareClassArchive(const QString &java, const QString &toolsFolder, const QString &cacheFolder);

// After the runtime ended by itself: moves a newly written archive into place, readable by the
// user alone, or removes it when it is not this user's regular file.
void KeepClassArchive(const TClassArchive &archive);

// Whether `path` is a regular file (not a link) of this user that no one else may write.
bool IsOwnPrivateFile(const QString &path);

// The user's cache folder of the program's maker; the archives have a folder of their own in it,
// apart from the build's work folder, whose subfolders are builds.
QString ProgramCacheFolder();
