#pragma once

// The key store of a command-line build: its passwords, opening it and choosing its key, or
// making a new one. Failures raise EAppError with a message that says what to change; the key
// tool's own report goes to the details.

#include "uSigningKey.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <stop_token>
#include <memory>

class TConsole;
class TToolSession;
struct TBuildRequest;

struct TPasswords {
    QString store;
    QString key;
};

// The first line of a password file, without its line end; blanks are part of a password.
QString FirstLine(const QByteArray &bytes);

// From --storepass-file and --keypass-file, else the environment, else the terminal. A password
// file that others may read is used, with a warning.
TPasswords GetPasswords(const TBuildRequest &request, const TConsole &console);

enum class TAliasHow { asked, onlyKey, namedAfterFile, notFound, several, none };
struct TAliasChoice {
    QString alias;
    TAliasHow how = TAliasHow::none;
};

// The key asked for (its letter case as stored), else the store's only key, else the key named
// after the store file as the program names the keys it makes.
TAliasChoice ChooseAlias(const QString &requested, const QString &storePath, const QStringList &keys);

// The key as the command names it, not yet checked.
TSigningKey NamedKey(const QString &store, const QString &alias, const TPasswords &passwords);

// Opens the store, chooses its key and checks the key's password; returns the key to sign with.
// The key tool runs in `tools`, the build's Java process, when given. A stop request ends the key
// tool and raises ECancelled.
TSigningKey OpenKeyStore(const QString &store, const QString &requestedAlias, const TPasswords &passwords,
                         const TConsole &console, std::shared_ptr<TToolSession> tools = {}, std::stop_token stop = {});

// Makes the store with one key and tells what was made; returns the key to sign with.
TSigningKey MakeKeyStore(const QString &store, const std::array<QString, 6> &owner, const QString &password,
                         const TConsole &console, std::shared_ptr<TToolSession> tools = {});
