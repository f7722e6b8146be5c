#pragma once

// Where secrets (the key store password) are kept instead of the settings file: the system
// keychain when one answers, otherwise memory for the run only.

#include <QHash>
#include <QString>
#include <memory>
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

// The system keychain under the service name "Tessaly". Any keychain failure (none running,
// locked, refused) falls back to memory for the run, so the value is never lost mid-run and
// never written in clear text.
std::unique_ptr<ISecretStore> MakeSystemSecretStore();
