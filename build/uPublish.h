#pragma once

// One build, from a project's pictures to a signed, aligned APK: the template is staged, its
// manifest patched, the content written by the subclass, the folder packed, signed and
// aligned into the destination. Every failure raises EAppError and ends the build.

#include "uAppResource.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TImageInfoPool;

class TPublishInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString storeFile MEMBER storeFile)
    Q_PROPERTY(QString storePassword MEMBER storePassword)
    Q_PROPERTY(QString keyName MEMBER keyName)
    Q_PROPERTY(QString keyPassword MEMBER keyPassword)
    Q_PROPERTY(QString appName MEMBER appName)
    Q_PROPERTY(QString destPath MEMBER destPath)
    Q_PROPERTY(QString packagePrefix MEMBER packagePrefix)
    Q_PROPERTY(QString packageName MEMBER packageName)
    Q_PROPERTY(int versionCode MEMBER versionCode)
    Q_PROPERTY(QString versionName MEMBER versionName)
public:
    QString storeFile;
    QString storePassword;
    QString keyName;
    QString keyPassword;
    QString appName;
    QString destPath;
    QString packagePrefix;
    QString packageName;
    int versionCode = 1;
    QString versionName = QStringLiteral("1.0");

    // The prefix without blanks, a dot, and the name.
    QString FullPackageName() const;
};

using TPublishMessage = std::function<void(const QString &text)>;

class TPublish {
public:
    // `userData` holds the pictures to build; the driver does not own it. `procMessage` may be
    // empty. It is called on the thread that runs the build.
    TPublish(const TImageInfoPool *userData, TPublishMessage procMessage);
    virtual ~TPublish();
    TPublish(const TPublish &) = delete;
    TPublish &operator=(const TPublish &) = delete;

    TPublishInfo &publishInfo() { return fPublishInfo; }
    // Runs the whole build and returns the destination path.
    QString PublishApplication(int appType, const QString &publishId);

    // A picture read upright (its EXIF orientation applied); null when it cannot be decoded.
    static QImage ReadPicture(const QString &path);
    // Converts a picture into the format the destination's extension asks for (PNG unless
    // ".jpg"/".jpeg"), falling back to a plain copy. Raises string 70 when the source is missing.
    // `decoded`, when given, is the source already read with ReadPicture.
    static bool TryConvertImage(const QString &source, const QString &destination, const QImage *decoded = nullptr);
    // TryConvertImage, raising string 95 when it fails.
    static void ConvertImage(const QString &source, const QString &destination, const QImage *decoded = nullptr);

    // The build's work folder under the temporary folder, with trailing separator.
    static QString BuildWorkFolder();

protected:
    virtual void InitAppSource(int appType);
    virtual void copyResources(const QString &appTempPath, const QString &publishId);
    void PublishMessage(const QString &text) const;

    const TImageInfoPool *FuserData;
    std::unique_ptr<TAppResource> FappResource;

private:
    QString PrepareManifest(const QString &templateFolder, const QString &stagingFolder) const;
    void UpdateManifest(const QString &templateFolder, const QString &stagingFolder, const QString &publishId) const;
    void SignPackage(const QString &archive) const;

    TPublishInfo fPublishInfo;
    TPublishMessage FOnPublishMessage;
};

// Packs `folder` into an archive named after `destination`'s file inside the folder; entries
// are relative to the folder, folders are entries, "assets" and "resources.arsc" are stored and
// everything else deflated. Also creates the destination's folder. Empty when no archive results.
QString ZipFolder(const QString &folder, const QString &destination);
