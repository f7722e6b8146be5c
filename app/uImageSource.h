#pragma once

// Where new pictures come from: the file dialog, a chosen folder, or a folder's listing.

#include <QStringList>

class TImageSource {
public:
    virtual ~TImageSource() = default;
    // The full paths of the pictures chosen; empty when the user cancelled.
    virtual QStringList LoadImages() = 0;
};

class TImageFromFile : public TImageSource {
public:
    QStringList LoadImages() override;
};

class TImageFromFolder : public TImageSource {
public:
    QStringList LoadImages() override;
};

// The picture files directly in `folder` (no subfolders) that pass IsWebImageFile, in the
// order of their names as a person reads them ("page 2" before "page 10").
QStringList ListImageFiles(const QString &folder);

// What a drop from the file manager adds: the dropped pictures that pass IsWebImageFile, and
// the pictures of dropped folders, in the order of the drop.
QStringList DroppedImageFiles(const QStringList &paths);
