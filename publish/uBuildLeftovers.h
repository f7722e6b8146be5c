#pragma once

// What a build leaves when it cannot finish: a killed or crashed build leaves its staging folder
// in the work folder and its half-made archive beside its destination. Each running build holds
// a lock file beside its staging folder; the next build removes whatever belongs to a build
// whose lock nobody holds any more, so nothing depends on guessing from a file's age.

#include <QLockFile>
#include <QString>
#include <QStringList>

// A running build's claim on its staging folder name.
class TStagingClaim {
public:
    // Takes the lock for `stagingFolder` (a folder inside the work folder, which need not exist
    // yet); raises EAppError when it cannot.
    explicit TStagingClaim(const QString &stagingFolder);
    TStagingClaim(const TStagingClaim &) = delete;
    TStagingClaim &operator=(const TStagingClaim &) = delete;

private:
    QLockFile fLock;
};

// Whether the build that owns the staging folder `stagingName` of `workFolder` still runs.
bool BuildIsRunning(const QString &workFolder, const QString &stagingName);

// Removes what builds of this user that no longer run left in `workFolder` and beside
// `destination`; the build `ownStaging` is this one. Returns the paths removed.
QStringList RemoveDeadBuildLeftovers(const QString &workFolder, const QString &destination, const QString &ownStaging);

// Where a build makes its archive before it moves into place: in the work folder when that lies
// on the destination's disk, so that a killed build leaves nothing among the user's files;
// otherwise hidden beside the destination, so that the move stays one rename; that name carries
// this machine's name and this process's id.
QString IntermediateArchivePath(const QString &destination, const QString &workFolder, const QString &stagingName);
