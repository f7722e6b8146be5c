/*
 * Runs the wizard's key store steps one at a time through a single TKeyToolJob. Run stores a
 * continuation in fThen and emits busy. When the job ends, Finished clears the continuation and
 * emits idle, then either reports the tool's failure or calls the continuation, which may start
 * the next job. Opening an existing store can chain three jobs: the store password, then the key
 * named after the store, then the list of its keys. The store location and password are written to
 * UserConfig once a store opens or is created.
 */
#include "uPublishKeySteps.h"

#include "AppUtils.h"
#include "uLangIds.h"
#include "uPrompts.h"
#include "uUserConfig.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// The Keys folder under the user data folder, created when missing. It comes back with a trailing
// separator so that a file name can be appended directly.
QString KeyRootFolder()
{
    const QString folder = AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Keys"));
    QDir().mkpath(folder);
    return folder;
}

// A check that did not pass: what is wrong with the store or key, the tool's report as details.
void ReportKeyStoreProblem(const TKeyToolResult &result, const QString &store, const QString &alias = {},
                           const QStringList &keys = {})
{
    Prompts().showError(KeyStoreProblemText(result.problem, store, alias, keys), result.details);
}

// Offered again next time; only a store with a key to sign with gets here.
void RememberKeyStore(const QString &location, const QString &password)
{
    UserConfig().setKeyStorePath(location);
    UserConfig().setKeyStorePassword(password);
}

// Copies the new key page's values into the key tool's request. ValidityYears turns validity text
// that is not a whole number into 0.
TNewKeyStore NewKeyStoreOf(const TWizardState &s)
{
    TNewKeyStore store;
    store.keyPath = s.newLocation;
    store.keyPassword = s.newPassword;
    store.validity = ValidityYears(s.validity);
    store.creatorName = s.owner[ofCN];
    store.organizationalUnit = s.owner[ofOU];
    store.organizational = s.owner[ofO];
    store.cityOrLocality = s.owner[ofL];
    store.stateOrProvince = s.owner[ofST];
    store.countryCode = s.owner[ofC];
    return store;
}

// Looks up the current user's account entry. No entry, or no comment field in it, gives an empty
// name.
QString AccountFullName()
{
    const passwd *account = getpwuid(getuid());
    return account && account->pw_gecos ? FullNameOfAccountComment(QString::fromLocal8Bit(account->pw_gecos)) : QString();
}

} // namespace

// section(',', 0, 0) keeps the text before the first comma, or the whole comment when there is no
// comma. For example, " Bo Park ,x" gives "Bo Park".
QString FullNameOfAccountComment(const QString &comment) { return comment.section(u',', 0, 0).trimmed(); }

TKeyStoreSteps::TKeyStoreSteps(QObject *parent) : QObject(parent)
{
    // Every end of a job goes through Finished, which is the only place a step's continuation
    // runs.
    connect(&fJob, &TKeyToolJob::finished, this, &TKeyStoreSteps::Finished);
}

TStoreChoice TKeyStoreSteps::StoreDefaults()
{
    const TUser &user = UserConfig();
    QString location = user.keyStorePath();
    // A remembered path whose file is gone is replaced by Keys/default.key, but only when that
    // file exists; otherwise the location is empty. The remembered password is offered either way.
    if (location.isEmpty() || !QFileInfo(location).isFile()) {
        const QString proposed = GetUserDataFolder() + QStringLiteral("Keys/default.key");
        location = QFileInfo(proposed).isFile() ? QDir::toNativeSeparators(proposed) : QString();
    }
    return {location, user.keyStorePassword()};
}

TNewStoreProposal TKeyStoreSteps::NewStoreProposal()
{
    return {NewStoreFolder() + QStringLiteral("default.key"), AccountFullName()};
}

QString TKeyStoreSteps::NewStoreFolder() { return StoreFolder(UserConfig().newKeyStorePath()); }

QString TKeyStoreSteps::StoreFolder(const QString &path)
{
    return path.isEmpty() ? KeyRootFolder() : AddTrailingBackslash(QDir::toNativeSeparators(QFileInfo(path).path()));
}

bool TKeyStoreSteps::Next(const TWizardState &s)
{
    // While a job runs, no second step starts, so the running step's continuation in fThen cannot
    // be replaced.
    if (isRunning())
        return false;
    switch (s.page) {
    case pgSelectKeystore:
        // A new store needs no job. The proposal is emitted and true returned, so the wizard can
        // move to the new key page at once.
        if (!s.useExistingStore) {
            emit newStoreProposed(NewStoreProposal());
            return true;
        }
        OpenStore(s.location, s.password);
        break;
    case pgSelectKey:
        CheckKey({s.location, s.alias, s.password, s.keyPassword}, s.listedAliases);
        break;
    case pgNewKey:
        CreateStore(NewKeyStoreOf(s));
        break;
    default:
        return false;
    }
    // True only when a job actually started. When the tool could not start, Run did nothing and
    // Next reports false.
    return isRunning();
}

void TKeyStoreSteps::OpenStore(const QString &location, const QString &password)
{
    Run(fJob.startValidateStorePassword(location, password), lang::lsCheckingKeyStore,
        [this, location, password](const TKeyToolResult &store) {
        if (!store.ok) {
            ReportKeyStoreProblem(store, location);
            emit failed(store.problem);
            return;
        }
        // The key this wizard would have made in the store needs no choosing.
        const TSigningKey own{location, KeyAliasOfStore(location), password, password};
        Run(fJob.startValidateKeyPassword(location, password, own.alias, password), lang::lsCheckingKeyStore,
            [this, own](const TKeyToolResult &ownKey) {
            // The key named after the store opens with that password, so the key page is skipped.
            if (ownKey.ok) {
                RememberKeyStore(own.storePath, own.storePassword);
                emit keyAccepted(own);
                return;
            }
            // A store without private keys is refused by the listing, before the key page.
            Run(fJob.startListKeys(own.storePath, own.storePassword), lang::lsCheckingKeyStore,
                [this, own](const TKeyToolResult &listed) {
                // The store is remembered already here, before a key is chosen on the key page.
                RememberKeyStore(own.storePath, own.storePassword);
                emit keysListed(listed.keys);
            });
        });
    });
}

void TKeyStoreSteps::CheckKey(const TSigningKey &key, const QStringList &listed)
{
    Run(fJob.startValidateKeyPassword(key.storePath, key.storePassword, key.alias, key.keyPassword),
        lang::lsCheckingKeyStore, [this, key, listed](const TKeyToolResult &result) {
        if (result.ok) {
            emit keyAccepted(key);
        } else {
            ReportKeyStoreProblem(result, key.storePath, key.alias, listed);
            emit failed(result.problem);
        }
    });
}

void TKeyStoreSteps::CreateStore(const TNewKeyStore &store)
{
    Run(fJob.startCreate(store), lang::lsCreatingKeyStore, [this, store](const TKeyToolResult &created) {
        TUser &user = UserConfig();
        user.setKeyStorePath(store.keyPath);
        // Recording the new store's path makes NewStoreFolder propose its folder next time.
        user.setNewKeyStorePath(store.keyPath);
        // Kept with the store it opens, so that the next build offers a pair that fits.
        user.setKeyStorePassword(store.keyPassword);
        // The first alias the tool reports becomes the key. QStringList::value(0) gives an empty
        // string when none is reported.
        emit keyAccepted({store.keyPath, created.keys.value(0), store.keyPassword, store.keyPassword});
    });
}

void TKeyStoreSteps::Run(bool started, int busyText, TStep then)
{
    // A job that did not start stores no continuation and sends no busy, so the wizard stays idle.
    if (!started)
        return;
    fThen = std::move(then);
    emit busy(busyText);
}

void TKeyStoreSteps::Finished(const TKeyToolResult &result)
{
    // The continuation is taken out before it runs, so a continuation that starts the next job
    // through Run installs its own fThen without it being cleared afterwards. Idle is emitted
    // first, so that job's busy follows it.
    const TStep then = std::exchange(fThen, {});
    emit idle();
    // A cancelled job gives no report and runs no continuation.
    if (result.cancelled)
        return;
    // A non-empty message means the tool could not do its work. It is reported instead of calling
    // the continuation, so continuations see only results with an empty message and still check ok
    // themselves.
    if (!result.message.isEmpty())
        ReportFailure(result);
    else if (then)
        then(result);
}

void TKeyStoreSteps::ReportFailure(const TKeyToolResult &result)
{
    // When the Java runtime cannot run the key tool, no step could succeed, so the user is told,
    // shown the advice, and the wizard is asked to close.
    if (IsJavaRuntimeProblem(result.details)) {
        Prompts().ask(LangText(lang::lsJavaRuntimeNeeded), pbOk, TPromptIcon::information);
        ShellOpen(LangText(lang::lsJavaRuntimeAdvice));
        emit closeRequested();
        return;
    }
    Prompts().showError(result.message, result.details);
    emit failed(result.problem);
}
