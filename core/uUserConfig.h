#pragma once

// The user's settings and the book being made, kept in UserConfig.xml in the per-user data
// folder. The properties, in this order, are the elements of the file; those of the book read
// and write its value, which the rest of the program takes whole through book().

#include "ConfigUtil.h"
#include "uBook.h"

#include <memory>

class TUser : public TConfigUtil {
    Q_OBJECT
    Q_CLASSINFO("SecretProperties", "keyStorePassword")

    Q_PROPERTY(QString loadImagePath READ loadImagePath WRITE setLoadImagePath)
    Q_PROPERTY(QString loadImageFolder READ loadImageFolder WRITE setLoadImageFolder)
    Q_PROPERTY(QString loadProjectFile READ loadProjectFile WRITE setLoadProjectFile)
    Q_PROPERTY(QString saveProjectFile READ saveProjectFile WRITE setSaveProjectFile)
    Q_PROPERTY(QString loadPackageFile READ loadPackageFile WRITE setLoadPackageFile)
    Q_PROPERTY(QString savePackageFile READ savePackageFile WRITE setSavePackageFile)
    Q_PROPERTY(QString keyStorePassword READ keyStorePassword WRITE setKeyStorePassword)
    Q_PROPERTY(QString keyStorePath READ keyStorePath WRITE setKeyStorePath)
    Q_PROPERTY(QString newKeyStorePath READ newKeyStorePath WRITE setNewKeyStorePath)
    Q_PROPERTY(QString apkPath READ apkPath WRITE setApkPath)
    Q_PROPERTY(QString admobPublishId READ admobPublishId WRITE setAdmobPublishId)
    Q_PROPERTY(QString packageName READ packageName WRITE setPackageName)
    Q_PROPERTY(QString PackagePrefix READ PackagePrefix WRITE setPackagePrefix)
    Q_PROPERTY(QString ApplicationName READ ApplicationName WRITE setApplicationName)
    Q_PROPERTY(QString applicationIcon READ applicationIcon WRITE setApplicationIcon)
    Q_PROPERTY(int applicationType READ applicationType WRITE setApplicationType)
    Q_PROPERTY(int VersionCode READ VersionCode WRITE setVersionCode)
    Q_PROPERTY(QString VersionName READ VersionName WRITE setVersionName)
    Q_PROPERTY(QString androidSdk READ androidSdk WRITE setAndroidSdk)
    Q_PROPERTY(bool showThumbnail READ showThumbnail WRITE setShowThumbnail)
    Q_PROPERTY(bool keepJpeg READ keepJpeg WRITE setKeepJpeg)
    Q_PROPERTY(int maxPictureSide READ maxPictureSide WRITE setMaxPictureSide)
    Q_PROPERTY(QString apkPathFollowsName READ apkPathFollowsName WRITE setApkPathFollowsName)

public:
    TUser(const QString &path, ISecretStore *secrets);

    const TBook &book() const { return fBook; }
    void setBook(const TBook &book) { fBook = book; }

    QString loadImagePath() const { return floadImagePath; }
    void setLoadImagePath(const QString &value) { floadImagePath = value; }
    QString loadImageFolder() const { return floadImageFolder; }
    void setLoadImageFolder(const QString &value) { floadImageFolder = value; }
    QString loadProjectFile() const { return floadProjectFile; }
    void setLoadProjectFile(const QString &value) { floadProjectFile = value; }
    QString saveProjectFile() const { return fsaveProjectFile; }
    void setSaveProjectFile(const QString &value) { fsaveProjectFile = value; }
    QString loadPackageFile() const { return floadPackageFile; }
    void setLoadPackageFile(const QString &value) { floadPackageFile = value; }
    QString savePackageFile() const { return fsavePackageFile; }
    void setSavePackageFile(const QString &value) { fsavePackageFile = value; }
    QString keyStorePassword() const { return fkeyStorePassword; }
    void setKeyStorePassword(const QString &value) { fkeyStorePassword = value; }
    QString keyStorePath() const { return fkeyStorePath; }
    void setKeyStorePath(const QString &value) { fkeyStorePath = value; }
    QString newKeyStorePath() const { return fnewKeyStorePath; }
    void setNewKeyStorePath(const QString &value) { fnewKeyStorePath = value; }
    QString apkPath() const { return fBook.destination; }
    void setApkPath(const QString &value) { fBook.destination = value; }
    QString admobPublishId() const { return fBook.publishId; }
    void setAdmobPublishId(const QString &value) { fBook.publishId = value; }
    QString packageName() const { return fBook.packageName; }
    void setPackageName(const QString &value) { fBook.packageName = value; }
    QString PackagePrefix() const { return fBook.packagePrefix; }
    void setPackagePrefix(const QString &value) { fBook.packagePrefix = value; }
    QString ApplicationName() const { return fBook.appName; }
    void setApplicationName(const QString &value) { fBook.appName = value; }
    QString applicationIcon() const { return fBook.icon; }
    void setApplicationIcon(const QString &value) { fBook.icon = value; }
    int applicationType() const { return fBook.appType; }
    void setApplicationType(int value) { fBook.appType = value; }
    int VersionCode() const { return fBook.versionCode; }
    void setVersionCode(int value) { fBook.versionCode = value; }
    QString VersionName() const { return fBook.versionName; }
    void setVersionName(const QString &value) { fBook.versionName = value; }
    QString androidSdk() const { return fandroidSdk; }
    void setAndroidSdk(const QString &value) { fandroidSdk = value; }
    bool showThumbnail() const { return fBook.thumbnails; }
    void setShowThumbnail(bool value) { fBook.thumbnails = value; }
    // JPEG photos go into the book as JPEG rather than PNG.
    bool keepJpeg() const { return fBook.keepJpeg; }
    void setKeepJpeg(bool value) { fBook.keepJpeg = value; }
    // The largest side of a picture in the book, in pixels; 0: pictures as they are.
    int maxPictureSide() const { return fBook.maxSide; }
    void setMaxPictureSide(int value) { fBook.maxSide = value; }
    // "true", "false", or empty when unknown: see TBook::destinationFollowsName.
    QString apkPathFollowsName() const;
    void setApkPathFollowsName(const QString &value);

private:
    static TBook DefaultBook();

    QString floadImagePath;
    QString floadImageFolder;
    QString floadProjectFile;
    QString fsaveProjectFile;
    QString floadPackageFile;
    QString fsavePackageFile;
    QString fkeyStorePassword;
    QString fkeyStorePath;
    QString fnewKeyStorePath;
    QString fandroidSdk;
    TBook fBook = DefaultBook();
};

// The process-wide settings. InitUserConfig creates them on GetUserDataFolder() + "UserConfig"
// with the system secret store and loads the file; UserConfig() is valid after that.
TUser &UserConfig();
void InitUserConfig(std::unique_ptr<TUser> user);
void ReleaseUserConfig();

// Loads `user` from its file. A file that cannot be read is kept aside as "<file>.bad"
// (or .bad.1, .bad.2, ... when that exists) and the defaults stay; the result then tells
// the user what happened. Empty when all went well.
QString LoadConfigsOrSetAside(TUser &user);
