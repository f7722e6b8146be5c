/*
 * Finds the passwords and the signing key for a build. GetPasswords takes the store password from
 * a file, the environment or the terminal, and derives the key password from it. OpenKeyStore then
 * finds and checks a key in an existing store, or MakeKeyStore creates a new one. Both run the key
 * tool on the given tool session. Every failure is thrown as an error with advice, and the tool's
 * report is kept as its details.
 */
#include "uKeyStoreAccess.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uCommandLineOptions.h"
#include "uCommandLineWording.h"
#include "uConsole.h"
#include "uKeyTool.h"
#include "uLangIds.h"
#include "uPasswordVariables.h"
#include "uTerminal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What the key tool accepts for a new store.
constexpr int MinimumPasswordLength = 6;
// A password file holds one line; a larger file is the wrong file.
constexpr qint64 MaxPasswordFileSize = 64 * 1024;

// Refuses pipes and devices, warns when group or others may read the file, and returns the first
// line of at most 64 KiB; an empty first line is an error.
QString ReadPasswordFile(const QString &path, const TConsole &console)
{
    if (IsSpecialFile(path))
        throw EAppError(QStringLiteral("The password file %1 is a pipe or a device, not a file.").arg(path));
    QFile file(path);
    // As a key file is for a secure shell: a password that others can read is no secret.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        console.important(QStringLiteral("Warning: other users of this machine can read the password file %1. "
                                         "Make it readable by you alone (chmod 600).")
                              .arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("The password file %1 cannot be read: %2.").arg(path, file.errorString()));
    const QString password = FirstLine(file.read(MaxPasswordFileSize));
    if (password.isEmpty())
        throw EAppError(QStringLiteral("The password file %1 has no password on its first line.").arg(path));
    return password;
}

// Tries, in order, --storepass-file, the environment variable and the terminal. For a new store a
// typed password is asked a second time and must match. When nothing is typed, the second prompt
// is skipped and the empty result is refused below.
QString StorePassword(const TBuildRequest &request, const TConsole &console)
{
    if (!request.storePasswordFile.isEmpty())
        return ReadPasswordFile(request.storePasswordFile, console);
    QString password = qEnvironmentVariable(StorePasswordVariable);
    if (password.isEmpty()) {
        password = ReadSecretFromTerminal(QStringLiteral("Key store password: "));
        if (!password.isEmpty() && request.newKeystore &&
            ReadSecretFromTerminal(QStringLiteral("The same password once more: ")) != password)
            throw EAppError(LangText(lang::lsPasswordMismatch));
    }
    if (password.isEmpty())
        throw EAppError(QStringLiteral("No key store password: give --storepass-file FILE, set %1, "
                                       "or run from a terminal to type it.")
                            .arg(StorePasswordVariable));
    return password;
}

} // namespace

// Cuts at the first LF and drops a CR before it: "secret\r\nmore" gives "secret", and bytes with
// no LF are taken whole.
QString FirstLine(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A new store's password must have at least six characters and doubles as the key's. Otherwise the
// key password comes from --keypass-file, then the environment, and falls back to the store's when
// both are empty.
TPasswords GetPasswords(const TBuildRequest &request, const TConsole &console)
{
    TPasswords passwords;
    passwords.store = StorePassword(request, console);
    if (request.newKeystore) {
        if (passwords.store.size() < MinimumPasswordLength)
            throw EAppError(LangText(lang::lsPasswordTooShort));
        passwords.key = passwords.store; // the key tool gives a new store's key the store's password
        return passwords;
    }
    passwords.key = !request.keyPasswordFile.isEmpty() ? ReadPasswordFile(request.keyPasswordFile, console)
                                                       : qEnvironmentVariable(KeyPasswordVariable);
    if (passwords.key.isEmpty())
        passwords.key = passwords.store;
    return passwords;
}

// A requested alias is matched without regard to case and returned in the store's spelling; when
// it matches nothing it comes back as notFound. Without one, an empty store gives none and a
// single key is taken. Among several keys, the one named like the store file's title in lower case
// is chosen; for example, books.key with keys books and old gives books. Otherwise the result is
// several.
TAliasChoice ChooseAlias(const QString &requested, const QString &storePath, const QStringList &keys)
{
    if (!requested.isEmpty()) {
        for (const QString &key : keys)
            if (key.compare(requested, Qt::CaseInsensitive) == 0)
                return {key, TAliasHow::asked};
        return {requested, TAliasHow::notFound};
    }
    if (keys.isEmpty())
        return {{}, TAliasHow::none};
    if (keys.size() == 1)
        return {keys.constFirst(), TAliasHow::onlyKey};
    const QString named = ExtractFileTitle(storePath).toLower();
    if (keys.contains(named))
        return {named, TAliasHow::namedAfterFile};
    return {{}, TAliasHow::several};
}

TSigningKey NamedKey(const QString &store, const QString &alias, const TPasswords &passwords)
{
    return {store, alias, passwords.store, passwords.key};
}

TSigningKey OpenKeyStore(const QString &store, const QString &requestedAlias, const TPasswords &passwords,
                         const TConsole &console, std::shared_ptr<TToolSession> tools, std::stop_token stop)
{
    TKeyTool tool;
    tool.setSession(std::move(tools));
    // A named key that opens needs no listing: one run of the key tool instead of two. Any
    // failure takes the long way, which says exactly what is wrong.
    if (!requestedAlias.isEmpty() &&
        tool.CheckKeyPassword(store, passwords.store, requestedAlias, passwords.key, stop).problem == TKeyStoreProblem::none)
        return NamedKey(store, requestedAlias, passwords);
    QStringList keys;
    try {
        keys = tool.ListKeys(store, passwords.store, stop);
    } catch (const ECancelled &) {
        throw;
    } catch (const EKeyStoreError &) {
        throw; // its message already says what is wrong and what to do
    } catch (const EAppError &error) {
        throw EAppError(LangFormat(lang::lsKeyStoreUnreadable, {store, PlainToolReason(error.details())}),
                        error.details());
    }
    const QString list = keys.join(QStringLiteral(", "));
    console.detail(QStringLiteral("Keys in %1: %2").arg(store, list));
    const TAliasChoice choice = ChooseAlias(requestedAlias, store, keys);
    switch (choice.how) {
    case TAliasHow::notFound:
        throw EAppError(KeyStoreProblemText(TKeyStoreProblem::noSuchAlias, store, choice.alias, keys));
    case TAliasHow::several:
        throw EAppError(LangFormat(lang::lsKeyStoreSeveralKeys, {store, list}) +
                        QStringLiteral(" Choose one with --alias NAME."));
    case TAliasHow::none:
        throw EAppError(KeyStoreProblemText(TKeyStoreProblem::noPrivateKey, store));
    case TAliasHow::asked:
    case TAliasHow::onlyKey:
    case TAliasHow::namedAfterFile:
        break;
    }
    // The chosen key's password is checked even when the store opened, since the key may have a
    // password of its own.
    const TKeyStoreCheck key = tool.CheckKeyPassword(store, passwords.store, choice.alias, passwords.key, stop);
    if (key.problem != TKeyStoreProblem::none)
        throw EAppError(KeyStoreProblemText(key.problem, store, choice.alias, keys), key.report);
    // Only a key the user did not name is reported, so a build never signs with an unexpected key
    // unseen.
    if (choice.how != TAliasHow::asked)
        console.note(LangFormat(lang::lsSigningKeyUsed, {choice.alias, store}));
    return NamedKey(store, choice.alias, passwords);
}

TSigningKey MakeKeyStore(const QString &store, const std::array<QString, 6> &owner, const QString &password,
                         const TConsole &console, std::shared_ptr<TToolSession> tools)
{
    TKeyTool tool;
    tool.setSession(std::move(tools));
    // Makes the store's folder first, so a store can be created in a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(store).absolutePath());
    tool.setKeyPath(store);
    tool.setKeyPassword(password);
    // The owner's parts go in the order that ParseOwner gives: CN, OU, O, L, ST, C.
    tool.setCreatorName(owner[0]);
    tool.setOrganizationalUnit(owner[1]);
    tool.setOrganizational(owner[2]);
    tool.setCityOrLocality(owner[3]);
    tool.setStateOrProvince(owner[4]);
    tool.setCountryCode(owner[5]);
    try {
        tool.CreateKey();
    } catch (const EAppError &error) {
        throw EAppError(LangFormat(lang::lsKeyStoreNotMade, {store, PlainToolReason(error.details())}),
                        error.details());
    }
    // The last day counts 365 days per year of validity, so 25 years gives today plus 9125 days,
    // with no leap days counted.
    const QDate lastDay = QDate::currentDate().addDays(qint64(tool.Validity()) * 365);
    console.important(
        LangFormat(lang::lsKeyStoreMade, {store, tool.KeyName(), tool.Validity(), lastDay.toString(Qt::ISODate)}));
    // The key tool gives a new store's key the store's password.
    return {store, tool.KeyName(), password, password};
}
