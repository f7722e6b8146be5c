/*
 * Runs KeyTool.jar and turns what it prints into outcomes for creating, checking and listing key
 * stores. Each run goes through the shared tool session when that session serves the run's
 * passwords; otherwise it starts its own Java process with the passwords placed in its
 * environment. The checks call ReadStore, which turns a tool that could not run into a read
 * failure but lets a stop pass unchanged. KeyToolProblem then maps the tool's failure line to a
 * TKeyStoreProblem, and ListKeys combines a check, the parsed private-key aliases and
 * KeyStoreProblemText into either a list or an EKeyStoreError.
 */
#include "uKeyTool.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uLangIds.h"
#include "uPasswordVariables.h"
#include "uProcess.h"
#include "uToolSession.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace {

// The same jar name serves both paths: the session's run and a process of its own.
const QString KeyToolJar = QStringLiteral("KeyTool.jar");

// Lists the store, with its password read from the named environment variable; used by
// CheckStorePassword and GetKeyList.
QStringList ListArguments(const QString &name)
{
    return {QStringLiteral("-list"), QStringLiteral("-keystore"), name,
            QStringLiteral("-storepass:env"), StorePasswordVariable};
}

// The words of the tool's "KeyTool failure:" line. A certificate asked for as the key is no key
// of that name as far as signing goes.
const struct {
    const char *word;
    TKeyStoreProblem problem;
} FailureWords[] = {
    {"no-store-file", TKeyStoreProblem::noStoreFile},
    {"not-a-key-store", TKeyStoreProblem::notAKeyStore},
    {"wrong-store-password", TKeyStoreProblem::wrongStorePassword},
    {"no-such-alias", TKeyStoreProblem::noSuchAlias},
    {"not-a-private-key", TKeyStoreProblem::noSuchAlias},
    {"wrong-key-password", TKeyStoreProblem::wrongKeyPassword},
};

// Splits at LF with an optional CR before it, so no trailing CR breaks startsWith or endsWith;
// empty lines are kept.
QStringList OutputLines(const QString &output)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    return output.split(lineEnd);
}

} // namespace

// Only the first "KeyTool failure:" line counts: "KeyTool failure: wrong-key-password " trims to a
// listed word and gives wrongKeyPassword, while an unlisted word gives failed.
TKeyStoreProblem KeyToolProblem(const QString &output)
{
    static const QString Prefix = QStringLiteral("KeyTool failure: ");
    for (const QString &line : OutputLines(output)) {
        if (!line.startsWith(Prefix))
            continue;
        const QString word = line.mid(Prefix.size()).trimmed();
        for (const auto &failure : FailureWords)
            if (word == QLatin1String(failure.word))
                return failure.problem;
        return TKeyStoreProblem::failed;
    }
    // With no failure line, any other failure the tool reports counts as failed; anything else
    // counts as no problem.
    return JavaToolFailed(output) ? TKeyStoreProblem::failed : TKeyStoreProblem::none;
}

QString KeyStoreProblemText(TKeyStoreProblem problem, const QString &store, const QString &alias,
                            const QStringList &keys)
{
    switch (problem) {
    case TKeyStoreProblem::none:
        return {};
    case TKeyStoreProblem::noStoreFile:
        return LangFormat(lang::lsNoKeyStoreFile, {store});
    case TKeyStoreProblem::notAKeyStore:
        return LangFormat(lang::lsNotAKeyStore, {store});
    case TKeyStoreProblem::wrongStorePassword:
        return LangFormat(lang::lsWrongStorePassword, {store});
    case TKeyStoreProblem::noSuchAlias:
        // With known keys, the text names them; with an empty list it falls through to the no-keys
        // text.
        if (!keys.isEmpty())
            return LangFormat(lang::lsKeyNotInStore, {store, alias, keys.join(QStringLiteral(", "))});
        [[fallthrough]];
    case TKeyStoreProblem::noPrivateKey:
        return LangFormat(lang::lsKeyStoreNoKeys, {store});
    case TKeyStoreProblem::wrongKeyPassword:
        return LangFormat(lang::lsWrongKeyPassword, {alias});
    // Both failed and any value outside the enum end in the general read-failure text.
    case TKeyStoreProblem::failed:
        break;
    }
    return LangText(lang::lsKeyToolReadFailed);
}

bool KeyToolReportsFailure(const QString &output)
{
    return JavaToolFailed(output);
}

void ParseKeyList(const QString &output, QStringList *keys)
{
    if (!keys)
        return;
    // The tool ends its lines with the platform's line end; cut at CR LF after folding bare LFs into it.
    QString text = output;
    // Turns every line end into CR LF, so "a\r\nb\nc" becomes "a\r\nb\r\nc" and one separator cuts
    // every line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QStringList lines;
    SplitText(text, QStringLiteral("\r\n"), &lines);
    for (const QString &line : std::as_const(lines)) {
        // "mykey, PrivateKeyEntry," appends "mykey"; a line with no comma adds nothing.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0)
            keys->append(line.left(comma));
    }
}

// Only trimmed lines ending in ", PrivateKeyEntry," count; the alias is the untrimmed text before
// the first comma.
QStringList ParseSigningKeys(const QString &output)
{
    QStringList keys;
    for (const QString &line : OutputLines(output))
        if (line.trimmed().endsWith(QStringLiteral(", PrivateKeyEntry,")))
            keys.append(line.left(line.indexOf(QLatin1Char(','))));
    return keys;
}

TKeyTool::TKeyTool(QObject *parent)
    : QObject(parent), fKeyRootPath(AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Keys"))),
      fToolPath(GetToolsFolder())
{
    // mkpath also succeeds when the folder already exists; its result is not checked.
    QDir().mkpath(fKeyRootPath);
}

QString TKeyTool::DistinguishedName() const
{
    // Every field is written as "KEY = value" with a space between them, even when the field is
    // empty.
    return QStringLiteral("CN = ") + fCreatorName + QStringLiteral(" OU = ") + fOrganizationalUnit +
           QStringLiteral(" O = ") + fOrganizational + QStringLiteral(" L = ") + fCityOrLocality +
           QStringLiteral(" ST = ") + fStateOrProvince + QStringLiteral(" C = ") + fCountryCode +
           QStringLiteral(" ");
}

QString TKeyTool::RunKeyTool(const QStringList &arguments, const QHash<QString, QString> &passwords,
                             std::stop_token stop) const
{
    // A session that does not serve these passwords is skipped, so the passwords only ever reach a
    // process through its environment.
    if (fSession && fSession->serves(passwords))
        return fSession->run(QStringLiteral("keytool"), arguments, {std::move(stop), KeyToolTimeout}, KeyToolJar).output;
    TCommand command = JavaCommand.For(KeyToolJar, arguments);
    for (auto it = passwords.cbegin(); it != passwords.cend(); ++it)
        command.environment.insert(it.key(), it.value());
    quint32 exitCode = 0;
    QString output;
    // The exit code is not used; callers judge the run only by its output.
    RunAndCapture(command, exitCode, fToolPath, output, {std::move(stop), KeyToolTimeout});
    return output;
}

// A run that never reached the store is raised, so a missing runtime does not read as a
// wrong password.
QString TKeyTool::ReadStore(const QStringList &arguments, const QHash<QString, QString> &passwords,
                            std::stop_token stop) const
{
    QString output;
    try {
        output = RunKeyTool(arguments, passwords, std::move(stop));
    } catch (const ECancelled &) {
        throw;
    } catch (const EAppError &error) {
        // The original message and details both go into the new details, so nothing the runner
        // reported is lost.
        QString details = error.message();
        if (!error.details().isEmpty())
            details += u'\n' + error.details();
        throw EAppError(LangText(lang::lsKeyToolReadFailed), details);
    }
    // A runtime that failed raises here instead of returning output that would read as a store
    // problem.
    if (JavaRuntimeFailed(output))
        throw EAppError(LangText(lang::lsKeyToolReadFailed), output);
    return output;
}

void TKeyTool::CreateKey(std::stop_token stop)
{
    // The alias is the file title in lower case, and KeyName is overwritten with it.
    fKeyName = ExtractFileTitle(fKeyPath).toLower();
    // For example, a Validity of 25 gives 9125 days.
    const qint64 days = qint64(fValidity) * 365; // leap days are not counted
    const QStringList arguments = {
        QStringLiteral("-genkey"),  QStringLiteral("-v"),
        QStringLiteral("-keystore"), fKeyPath,
        QStringLiteral("-alias"),    fKeyName,
        QStringLiteral("-keyalg"),   QStringLiteral("RSA"),
        QStringLiteral("-keysize"),  QStringLiteral("2048"),
        QStringLiteral("-validity"), QString::number(days),
        QStringLiteral("-keypass:env"), KeyPasswordVariable,
        QStringLiteral("-storepass:env"), StorePasswordVariable,
        QStringLiteral("-dname"),    DistinguishedName(),
    };
    // fKeyPassword protects both the key and the store.
    const QString output = RunKeyTool(
        arguments, {{KeyPasswordVariable, fKeyPassword}, {StorePasswordVariable, fKeyPassword}}, std::move(stop));
    // Creation is judged only by whether a failure was reported; the kind named on a failure line
    // is not used.
    if (KeyToolReportsFailure(output))
        throw EAppError(LangText(lang::lsKeyToolCreateFailed), output);
}

TKeyStoreCheck TKeyTool::CheckStorePassword(const QString &name, const QString &password, std::stop_token stop) const
{
    const QString output = ReadStore(ListArguments(name), {{StorePasswordVariable, password}}, std::move(stop));
    return {KeyToolProblem(output), output};
}

TKeyStoreCheck TKeyTool::CheckKeyPassword(const QString &name, const QString &password, const QString &key,
                                          const QString &keypass, std::stop_token stop) const
{
    // Changing the key's password to the one it has succeeds only when store password, alias
    // and key password are all right, and leaves the store as it was.
    const QStringList arguments = {
        QStringLiteral("-keypasswd"), QStringLiteral("-alias"), key,
        QStringLiteral("-keypass:env"), KeyPasswordVariable,
        QStringLiteral("-new:env"), NewPasswordVariable,
        QStringLiteral("-storepass:env"), StorePasswordVariable,
        QStringLiteral("-keystore"), name,
    };
    // The new password is the same as the old one, so a run that succeeds leaves the key
    // unchanged.
    const QString output = ReadStore(arguments,
                                     {{KeyPasswordVariable, keypass},
                                      {NewPasswordVariable, keypass},
                                      {StorePasswordVariable, password}},
                                     std::move(stop));
    return {KeyToolProblem(output), output};
}

bool TKeyTool::ValidateStorePassword(const QString &name, const QString &password, std::stop_token stop) const
{
    // Any problem, failed included, gives false; a tool that could not run still raises from
    // ReadStore.
    return CheckStorePassword(name, password, std::move(stop)).problem == TKeyStoreProblem::none;
}

bool TKeyTool::ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                                   const QString &keypass, std::stop_token stop) const
{
    return CheckKeyPassword(name, password, key, keypass, std::move(stop)).problem == TKeyStoreProblem::none;
}

void TKeyTool::GetKeyList(const QString &name, const QString &password, QStringList *keys,
                          std::stop_token stop) const
{
    if (!keys)
        return;
    // This calls RunKeyTool directly rather than ReadStore, so a runtime failure is not raised and
    // its output is parsed like a listing.
    ParseKeyList(RunKeyTool(ListArguments(name), {{StorePasswordVariable, password}}, std::move(stop)), keys);
}

QStringList TKeyTool::ListKeys(const QString &name, const QString &password, std::stop_token stop) const
{
    const TKeyStoreCheck store = CheckStorePassword(name, password, std::move(stop));
    TKeyStoreProblem problem = store.problem;
    // A failure the tool did not name gives a plain EAppError, with the tool's whole report as
    // details.
    if (problem == TKeyStoreProblem::failed)
        throw EAppError(LangText(lang::lsKeyToolReadFailed), store.report);
    const QStringList keys = ParseSigningKeys(store.report);
    // A store that opened but listed no private keys has nothing to sign with.
    if (problem == TKeyStoreProblem::none && keys.isEmpty())
        problem = TKeyStoreProblem::noPrivateKey;
    if (problem != TKeyStoreProblem::none)
        throw EKeyStoreError(problem, KeyStoreProblemText(problem, name), store.report);
    return keys;
}
