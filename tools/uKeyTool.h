#pragma once

// Key stores for signing: creates a store with one key, tests store and key passwords and lists
// aliases, each by one run of KeyTool.jar judged by the word "Exception" in its output.
// Passwords reach the tool through its environment, never through its command line.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <stop_token>

// Generous: a key is made in seconds, but a loaded machine may take much longer.
inline constexpr std::chrono::seconds KeyToolTimeout = std::chrono::minutes(5);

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

    // Each operation is one run of the tool: a stop request raises ECancelled, and a run past
    // KeyToolTimeout raises EAppError.

    // Creates the store KeyPath with one key named after the file (KeyName is set to it), the
    // store and the key both protected by KeyPassword. Raises EAppError with the tool's output
    // as details.
    void CreateKey(std::stop_token stop = {});
    // False when the tool reports a failure; raises EAppError when the runtime could not run
    // the tool at all, so that this never reads as a wrong password.
    bool ValidateStorePassword(const QString &name, const QString &password, std::stop_token stop = {}) const;
    bool ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                             const QString &keypass, std::stop_token stop = {}) const;
    // Appends the store's aliases to `keys`; does nothing when `keys` is null. A failed listing
    // appends whatever lines with commas the error text holds: validate the password first.
    void GetKeyList(const QString &name, const QString &password, QStringList *keys,
                    std::stop_token stop = {}) const;
    // The store's aliases; raises EAppError when the store cannot be read.
    QStringList ListKeys(const QString &name, const QString &password, std::stop_token stop = {}) const;

private:
    QString DistinguishedName() const;
    QString RunKeyTool(const QStringList &arguments, const QHash<QString, QString> &passwords,
                       std::stop_token stop) const;
    QString ReadStore(const QStringList &arguments, const QHash<QString, QString> &passwords,
                      std::stop_token stop) const;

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
