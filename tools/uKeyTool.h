#pragma once

// Key stores for signing: creates a store with one key, tests store and key passwords and lists
// aliases, each by one run of KeyTool.jar judged by the word "Exception" in its output, and a
// failed check by the kind the tool names on its line "KeyTool failure: KIND".
// Passwords reach the tool through its environment, never through its command line.

#include "AppErrors.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <stop_token>

class TToolSession;

// Generous: a key is made in seconds, but a loaded machine may take much longer.
inline constexpr std::chrono::seconds KeyToolTimeout = std::chrono::minutes(5);

// Why a key store cannot be used as asked. A certificate named as the key counts as noSuchAlias:
// only private keys sign. `failed` is any other failure the tool reported.
enum class TKeyStoreProblem {
    none,
    noStoreFile,
    notAKeyStore, // also an empty file, other data, a cut-off store, a folder
    wrongStorePassword,
    noSuchAlias,
    noPrivateKey, // nothing to sign with: only certificates, or nothing at all
    wrongKeyPassword,
    failed,
};

// A check's outcome and the tool's whole report, for the details.
struct TKeyStoreCheck {
    TKeyStoreProblem problem = TKeyStoreProblem::none;
    QString report;
};

// A key store problem the user can act on: the message says which, the details hold the tool's report.
class EKeyStoreError : public EAppError {
public:
    EKeyStoreError(TKeyStoreProblem problem, QString message, QString details)
        : EAppError(std::move(message), std::move(details)), fProblem(problem) {}
    TKeyStoreProblem problem() const noexcept { return fProblem; }

private:
    TKeyStoreProblem fProblem;
};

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

    // The build's tool session, which runs the checks in place of a tool of their own when it
    // holds their passwords.
    void setSession(std::shared_ptr<TToolSession> session) { fSession = std::move(session); }

    // The default home of key stores; exists once the object does.
    QString KeyRootPath() const { return fKeyRootPath; }

    // Each operation is one run of the tool: a stop request raises ECancelled, and a run past
    // KeyToolTimeout raises EAppError.

    // Creates the store KeyPath with one key named after the file (KeyName is set to it), the
    // store and the key both protected by KeyPassword. Raises EAppError with the tool's output
    // as details.
    void CreateKey(std::stop_token stop = {});
    // What is wrong, if anything, with opening the store `name` with `password`, and with its
    // key `key` and `keypass`. Raise EAppError when the runtime could not run the tool at all,
    // so that this never reads as a wrong password.
    TKeyStoreCheck CheckStorePassword(const QString &name, const QString &password, std::stop_token stop = {}) const;
    TKeyStoreCheck CheckKeyPassword(const QString &name, const QString &password, const QString &key,
                                    const QString &keypass, std::stop_token stop = {}) const;
    // The same checks as yes or no.
    bool ValidateStorePassword(const QString &name, const QString &password, std::stop_token stop = {}) const;
    bool ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                             const QString &keypass, std::stop_token stop = {}) const;
    // Appends the store's aliases to `keys`; does nothing when `keys` is null. A failed listing
    // appends whatever lines with commas the error text holds: validate the password first.
    void GetKeyList(const QString &name, const QString &password, QStringList *keys,
                    std::stop_token stop = {}) const;
    // The aliases of the store's private keys, the ones that can sign. Raises EKeyStoreError
    // for a problem the tool named or a store without private keys, EAppError for any other.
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
    std::shared_ptr<TToolSession> fSession;
};

// How the tool's output is judged, apart from running it.
bool KeyToolReportsFailure(const QString &output);
// Appends the text before the first comma of each line; lines without a comma are headers.
void ParseKeyList(const QString &output, QStringList *keys);
// The aliases of the listed private keys: entry lines that end with "PrivateKeyEntry,".
QStringList ParseSigningKeys(const QString &output);
// The problem the output reports: the tool's "KeyTool failure:" line, else `failed` for any
// other failure, else none.
TKeyStoreProblem KeyToolProblem(const QString &output);

// What the user is told about `problem` with the store `store`: what is wrong and what to do.
// `alias` and `keys` (the store's private keys) name the key asked for and the ones there are.
QString KeyStoreProblemText(TKeyStoreProblem problem, const QString &store, const QString &alias = {},
                            const QStringList &keys = {});
