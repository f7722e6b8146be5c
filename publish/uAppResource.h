#pragma once

// App templates: where a template lies, which enciphered code file belongs to it and what
// digest that file must have, which manifest string indices and byte position the build
// patches, and how to copy the template into a fresh staging folder.

#include <QList>
#include <QObject>
#include <QString>

struct TClassesInfo {
    int INFO_INDEX = 0;
    QString INFO_MD5;   // digest of the stored, enciphered file: 32 lower-case hex digits
    QString INFO_FILE;  // file name inside the template folder
};
using TClassesInfoList = QList<TClassesInfo>;

class TAppResource : public QObject {
    Q_OBJECT
    Q_PROPERTY(int PackageIndex MEMBER PackageIndex)
    Q_PROPERTY(int AppIndex MEMBER AppIndex)
    Q_PROPERTY(int ShowIndex MEMBER ShowIndex)
    Q_PROPERTY(int VersionNameIndex MEMBER VersionNameIndex)
    Q_PROPERTY(int VersionCodePosition MEMBER VersionCodePosition)
    Q_PROPERTY(int ServiceIndex MEMBER ServiceIndex)
public:
    // `resourceRoot` defaults to the "Resources" folder beside the executable.
    explicit TAppResource(const QString &folder, const QString &resourceRoot = {});

    QString getRootPath() const;        // the template folder, with trailing separator
    QString ApplicationFolder() const;  // folder name + ten random digits 1 to 8
    bool ValidateClasses(int index) const;
    bool CopyResources(const QString &destPath, int index) const;
    const QString &AppFolder() const { return fAppFolder; }

    int PackageIndex = 0;
    int AppIndex = 0;
    int ShowIndex = 0;
    int VersionNameIndex = 0;
    int VersionCodePosition = 0;
    int ServiceIndex = 0;

protected:
    TClassesInfoList fClasses;

private:
    TClassesInfo GetClassesInfo(int index) const;

    QString fResourceRoot;
    QString fAppFolder;
};

// Deciphers `source` into `destination` (replacing it); false on any failure.
bool DecryptClasses(const QString &source, const QString &destination);
