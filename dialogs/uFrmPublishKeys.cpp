// The publish wizard's key store pages: opening an existing store, choosing its key, creating a
// new store. Every tool run goes through the key store job; its result continues the step.

#include "uFrmPublish.h"

#include "AppUtils.h"
#include "uKeyToolJob.h"
#include "uLangIds.h"
#include "uPrompts.h"
#include "uUserConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QString KeyRootFolder()
{
    const QString folder = AddTrailingBackslash(GetUserDataFolder() + QStringLiteral("Keys"));
    QDir().mkpath(folder);
    return folder;
}

QString FolderOf(const QString &path) { return AddTrailingBackslash(QDir::toNativeSeparators(QFileInfo(path).path())); }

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

QStringList Items(const QComboBox &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

} // namespace

void TfrmPublish::SetKeyStoreDefaults()
{
    const TUser &user = UserConfig();
    QString location = user.keyStorePath();
    if (location.isEmpty() || !QFileInfo(location).isFile()) {
        const QString proposed = GetUserDataFolder() + QStringLiteral("Keys/default.key");
        location = QFileInfo(proposed).isFile() ? QDir::toNativeSeparators(proposed) : QString();
    }
    SelectKeystore->edtLocation->setText(location);
    SelectKeystore->edtPassword->setText(user.keyStorePassword());
}

void TfrmPublish::NextFromSelectKeystore()
{
    if (SelectKeystore->rbCreateNewStore->isChecked()) {
        ProposeNewKeyStore();
        return;
    }
    const QString location = SelectKeystore->edtLocation->text();
    const QString password = SelectKeystore->edtPassword->text();
    RunKeyTool(fKeyJob->startValidateStorePassword(location, password), lang::lsCheckingKeyStore,
               [this, location, password](const TKeyToolResult &store) {
        if (!store.ok) {
            ReportKeyStoreProblem(store, location);
            return;
        }
        // The key this wizard would have made in the store needs no choosing.
        const QString alias = KeyAliasOfStore(location);
        RunKeyTool(fKeyJob->startValidateKeyPassword(location, password, alias, password), lang::lsCheckingKeyStore,
                   [this, location, password, alias](const TKeyToolResult &ownKey) {
            if (ownKey.ok) {
                RememberKeyStore(location, password);
                AcceptKey({location, alias, password, password});
                return;
            }
            // A store without private keys is refused by the listing, before page 1.
            RunKeyTool(fKeyJob->startListKeys(location, password), lang::lsCheckingKeyStore,
                       [this, location, password](const TKeyToolResult &listed) {
                RememberKeyStore(location, password);
                SelectKey->cbbSelectKey->clear();
                SelectKey->cbbSelectKey->addItems(listed.keys);
                SelectKey->cbbSelectKey->setCurrentIndex(listed.keys.isEmpty() ? -1 : 0);
                SelectPage(pgSelectKey);
            });
        });
    });
}

void TfrmPublish::ProposeNewKeyStore()
{
    const QString stored = UserConfig().newKeyStorePath();
    const QString folder = stored.isEmpty() ? KeyRootFolder() : FolderOf(stored);
    SelectPage(pgNewKey);
    NewKey->edtNewLocation->setText(folder + QStringLiteral("default.key"));
    NewKey->chkShowPswd->setChecked(true);
    NewKey->edtNewPassword->setText(UserConfig().proposedKeyStorePassword());
    NewKey->edtNewConfirm->setText(UserConfig().proposedKeyStorePassword());
    NewKey->edtCN->setText(QStringLiteral("zenvo"));
}

void TfrmPublish::NextFromSelectKey()
{
    const QString location = SelectKeystore->edtLocation->text();
    const QString password = SelectKeystore->edtPassword->text();
    const QString alias = SelectKey->cbbSelectKey->currentText();
    const QString keyPassword = SelectKey->edtKeyPassword->text();
    RunKeyTool(fKeyJob->startValidateKeyPassword(location, password, alias, keyPassword), lang::lsCheckingKeyStore,
               [=, this](const TKeyToolResult &key) {
        if (key.ok)
            AcceptKey({location, alias, password, keyPassword});
        else
            ReportKeyStoreProblem(key, location, alias, Items(*SelectKey->cbbSelectKey));
    });
}

void TfrmPublish::NextFromNewKey()
{
    TNewKeyStore store;
    store.keyPath = NewKey->edtNewLocation->text();
    store.keyPassword = NewKey->edtNewPassword->text();
    store.validity = ValidityYears(NewKey->edtVaidity->text());
    const auto owners = NewKey->ownerEdits();
    store.creatorName = owners[ofCN]->text();
    store.organizationalUnit = owners[ofOU]->text();
    store.organizational = owners[ofO]->text();
    store.cityOrLocality = owners[ofL]->text();
    store.stateOrProvince = owners[ofST]->text();
    store.countryCode = owners[ofC]->text();
    RunKeyTool(fKeyJob->startCreate(store), lang::lsCreatingKeyStore, [this, store](const TKeyToolResult &created) {
        TUser &user = UserConfig();
        user.setKeyStorePath(store.keyPath);
        user.setNewKeyStorePath(store.keyPath);
        // Kept with the store it opens, so that the next build offers a pair that fits.
        user.setKeyStorePassword(store.keyPassword);
        AcceptKey({store.keyPath, created.keys.value(0), store.keyPassword, store.keyPassword});
    });
}

void TfrmPublish::RunKeyTool(bool started, int busyText, TKeyToolStep then)
{
    if (!started)
        return;
    fKeyToolThen = std::move(then);
    Begin(busyText);
}

void TfrmPublish::KeyToolFinished(const TKeyToolResult &result)
{
    End();
    const TKeyToolStep then = std::exchange(fKeyToolThen, {});
    if (result.cancelled) {
        RefreshState();
        return;
    }
    if (!result.message.isEmpty())
        ReportKeyToolError(result);
    else if (then)
        then(result);
    RefreshState();
}

void TfrmPublish::ReportKeyToolError(const TKeyToolResult &result)
{
    if (IsJavaRuntimeProblem(result.details)) {
        Prompts().ask(LangText(lang::lsJavaRuntimeNeeded), pbOk, TPromptIcon::information);
        ShellOpen(LangText(lang::lsJavaRuntimeAdvice));
        QDialog::reject();
        return;
    }
    Prompts().showError(result.message, result.details);
}

void TfrmPublish::AcceptKey(const TSigningKey &key)
{
    fKey = key;
    SelectPage(pgCreateAndSign);
}

void TfrmPublish::SelectLocation()
{
    const QString location = SelectKeystore->edtLocation->text();
    TFileDialogSpec spec;
    spec.folder = location.isEmpty() ? KeyRootFolder() : FolderOf(location);
    const QString chosen = Prompts().openFile(spec);
    if (!chosen.isEmpty())
        SelectKeystore->edtLocation->setText(QDir::toNativeSeparators(chosen));
}

void TfrmPublish::SelectNewLocation()
{
    const QString stored = UserConfig().newKeyStorePath();
    TFileDialogSpec spec;
    spec.folder = stored.isEmpty() ? KeyRootFolder() : FolderOf(stored);
    spec.fileName = QFileInfo(NewKey->edtNewLocation->text()).fileName();
    spec.filter = QStringLiteral("Key store files (*.key)");
    spec.defaultSuffix = QStringLiteral("key");
    const QString chosen = Prompts().saveFile(spec);
    if (!chosen.isEmpty())
        NewKey->edtNewLocation->setText(QDir::toNativeSeparators(chosen));
}
