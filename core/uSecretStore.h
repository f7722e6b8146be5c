#pragma once

// Where secrets (the key store password) are kept instead of the settings file. The program
// hands the settings the system keychain (uKeychainStore, beside its start-up); tests and runs
// without a keychain use memory.

#include <QHash>
#include <QString>
#include <optional>

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual std::optional<QString> read(const QString &key) = 0;   // nullopt: nothing stored
    virtual void write(const QString &key, const QString &value) = 0; // empty value: forget it
};

// Memory only; forgets everything when the process ends.
class TMemorySecretStore : public ISecretStore {
public:
    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;

private:
    QHash<QString, QString> fValues;
};
