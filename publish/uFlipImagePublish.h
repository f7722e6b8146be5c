#pragma once

// The picture-book build: chooses the plain or the advertising template and writes the book's
// content (the launcher icon in every form a phone asks for, pictures as PNG or kept JPEG,
// optional 40 x 50 thumbnails, images.xml, appconfig.xml).
// Pictures are converted in parallel; the result is the same as one at a time.

#include "uPublish.h"

#include <QImage>

class TImageInfoPool;

// Called as pictures finish, from whichever thread finished one, never two calls at once.
using TPictureProgress = std::function<void(int done, int total)>;

class TFlipImagePublish : public TPublish {
public:
    using TPublish::TPublish;

    void setPictureProgress(TPictureProgress progress) { fPictureProgress = std::move(progress); }

    static bool MakeThumbnail(const QString &source, const QString &destination);
    // The same from a picture already read with ReadPicture; false when it is null.
    static bool MakeThumbnail(const QImage &picture, const QString &destination);
    static void WriteImagesXml(const TImageInfoPool &pool, const QString &filePath);
    static void WriteAppConfig(const QString &filePath, const QString &applicationName, const QString &publishId,
                               bool showThumbnail);

protected:
    void InitAppSource(int appType) override;
    void copyResources(const QString &appTempPath) override;

private:
    void CopyIcon(const QString &stagingFolder) const;
    // The pictures' file names in the archive's assets, in book order.
    QStringList ConvertPictures(const QString &workFolder, bool thumbnails) const;

    TPictureProgress fPictureProgress;
};
