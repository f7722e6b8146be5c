#pragma once

// The pictures of a command-line build: folders listed, and every picture looked at before
// the build starts, so that all faults are told at once and none after minutes of work.

#include <QString>
#include <QStringList>

// A folder's pictures and how many of its files are not pictures.
struct TFolderPictures {
    QStringList pictures; // in the order of their names, as a person reads them
    int skipped = 0;
};

// A name a folder's picture has: .jpg, .jpeg, .png or .gif, in any letter case.
bool HasPictureExtension(const QString &fileName);

TFolderPictures PicturesInFolder(const QString &folder);

// The shared picture check's reason, or for a project file given as a picture, how to build it.
QString BuildPictureProblem(const QString &path);
