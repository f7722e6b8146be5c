#pragma once

// Key stores for signing: creates a store with one key, tests store and key passwords and lists
// aliases, each by one run of KeyTool.jar judged by the word "Exception" in its output.
// Passwords reach the tool through its environment, never through its command line.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class TKeyTool : public QObject {
    Q_OBJECT

    Q_PROPERTY(QString KeyPath READ KeyPath WRITE setKeyPath)
    Q_PROPERTY(QString KeyName READ KeyName WRITE setKeyName)
    Q_PROPERTY(QString KeyPassword READ KeyPassword WRITE setKeyPassword)
    Q_PROPERTY(int Validity READ Validity WRITE setValidity)
    Q_PROPERTY(QString CreatorName READ CreatorName WRITE setCreatorName)
    Q_PROPERTY(QString OrganizationalUnit READ OrganizationalUnit WRITE setOrganizationalUnit)
    Q_PROPERTY(QString Organizational READ Organizational WRITE setOrganizational)
    Q_PROPERTY(QString CityOrLocality READ CityOrLocality WRITE setCityOrLocality)
    Q_PROPERTY(QString StateOrProvince READ StateOrProvince WRITE setStateOrProvince)
    Q_PROPERTY(QString CountryCode READ CountryCode WRITE setCountryCode)

public:
    explicit TKeyTool(QObject *parent = nullptr);

    QString KeyPath() const { return fKeyPath; }
    void setKeyPath(const QString &value) { fKeyPath = value; }
    QString KeyName() const { return fKeyName; }
    void setKeyName(const QString &value) { fKeyName = value; }
    QString KeyPassword() const { return fKeyPassword; }
    void setKeyPassword(const QString &value) { fKeyPassword = value; }
    int Validity() const { return fValidity; }
    void setValidity(int value) { fValidity = value; }
    QString CreatorName() const { return fCreatorName; }
    void setCreatorName(const QString &value) { fCreatorName = value; }
    QString OrganizationalUnit() const { return fOrganizationalUnit; }
    void setOrganizationalUnit(const QString &value) { fOrganizationalUnit = value; }
    QString Organizational() const { return fOrganizational; }
    void setOrganizational(const QString &value) { fOrganizational = value; }
    QString CityOrLocality() const { return fCityOrLocality; }
    void setCityOrLocality(const QString &value) { fCityOrLocality = value; }
    QString StateOrProvince() const { return fStateOrProvince; }
    void setStateOrProvince(const QString &value) { fStateOrProvince = value; }
    QString CountryCode() const { return fCountryCode; }
    void setCountryCode(const QString &value) { fCountryCode = value; }

    // The default home of key stores; exists once the object does.
    QString KeyRootPath() const { return fKeyRootPath; }

    // Creates the store KeyPath with one key named after the file (KeyName is set to it), the
    // store and the key both protected by KeyPassword. Raises EAppError with the tool's output.
    void CreateKey();
    bool ValidateStorePassword(const QString &name, const QString &password) const;
    bool ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                             const QString &keypass) const;
    // Appends the store's aliases to `keys`; does nothing when `keys` is null.
    void GetKeyList(const QString &name, const QString &password, QStringList *keys) const;

private:
    QString DistinguishedName() const;
    QString RunKeyTool(const QStringList &arguments, const QHash<QString, QString> &passwords) const;

    QString fKeyPath;
    QString fKeyName;
    QString fKeyPassword;
    int fValidity = 25;
    QString fCreatorName;
    QString fOrganizationalUnit;
    QString fOrganizational;
    QString fCityOrLocality;
    QString fStateOrProvince;
    QString fCountryCode;
    QString fKeyRootPath;
    QString fToolPath;
};

// How the tool's output is judged, apart from running it.
bool KeyToolReportsFailure(const QString &output);
// Appends the text before the first comma of each line; lines without a comma are headers.
void ParseKeyList(const QString &output, QStringList *keys);
