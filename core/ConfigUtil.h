#pragma once

// Stores an object's declared Qt properties in an XML settings file and reads them back, so
// that a settings class only declares properties. Integer, floating-point, Boolean and text
// properties are kept; a property named in the class info "SecretProperties" (comma list)
// goes to a secret store and is written empty.

#include <QHash>
#include <QObject>
#include <QString>

class ISecretStore;

class TConfigUtil : public QObject {
    Q_OBJECT
public:
    // The settings file is path + ".xml"; its folder is created when missing. `secrets` must
    // outlive this object; null keeps secret properties in memory only.
    TConfigUtil(const QString &path, ISecretStore *secrets);

    void LoadConfigs();  // no file: every property keeps its value; bad XML raises EAppError
    void SaveConfigs();  // replaces the file atomically; raises EAppError on failure

    const QString &UserConfigFilePath() const { return FUserConfigFilePath; }

private:
    bool IsSecret(const char *propertyName) const;
    void LoadSecret(const char *propertyName, const QString &fileText);
    void SaveSecret(const char *propertyName, const QString &value);

    QString FUserConfigFilePath;
    ISecretStore *fSecrets;
    QHash<QString, QString> fSecretsKept; // what the store holds, as far as this object knows
};
