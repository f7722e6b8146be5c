// The publish wizard's key store pages: they show what the key store steps start with and
// report, and take the signing key those steps settle.

#include "uFrmPublish.h"

#include "uPrompts.h"
#include "uPublishKeySteps.h"
#include "uWizardFocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>

// Wires the key store steps to the wizard. busy and idle bracket each step with Begin and End, and
// idle also refreshes the buttons. Each outcome goes to one page: a proposal to the new key page,
// a key list to the key selection page, and an accepted key to the build page.
void TfrmPublish::ConnectKeySteps()
{
    const TKeyStoreSteps *steps = fKeySteps.get();
    connect(steps, &TKeyStoreSteps::busy, this, &TfrmPublish::Begin);
    connect(steps, &TKeyStoreSteps::idle, this, [this] {
        End();
        RefreshState();
    });
    connect(steps, &TKeyStoreSteps::newStoreProposed, this, &TfrmPublish::ShowNewStoreProposal);
    connect(steps, &TKeyStoreSteps::keysListed, this, &TfrmPublish::ShowKeys);
    connect(steps, &TKeyStoreSteps::keyAccepted, this, &TfrmPublish::AcceptKey);
    // The qualified call runs QDialog's own reject, not a reject this class may override.
    connect(steps, &TKeyStoreSteps::closeRequested, this, [this] { QDialog::reject(); });
    connect(steps, &TKeyStoreSteps::failed, this,
            [this](TKeyStoreProblem problem) { FocusOn(FieldOfKeyStoreProblem(problem, nbPublish->currentIndex())); });
}

void TfrmPublish::SetKeyStoreDefaults()
{
    // Fills the key store location and password from the steps' defaults.
    const TStoreChoice store = TKeyStoreSteps::StoreDefaults();
    SelectKeystore->edtLocation->setText(store.location);
    SelectKeystore->edtPassword->setText(store.password);
}

void TfrmPublish::ShowNewStoreProposal(const TNewStoreProposal &proposal)
{
    NewKey->edtNewLocation->setText(proposal.location);
    // The show-password box and both password fields are reset so nothing from an earlier proposal
    // carries over.
    NewKey->chkShowPswd->setChecked(false);
    NewKey->edtNewPassword->clear();
    NewKey->edtNewConfirm->clear();
    NewKey->edtCN->setText(proposal.creatorName);
    SelectPage(pgNewKey); // after the proposal: the focus goes to what it leaves empty
}

void TfrmPublish::ShowKeys(const QStringList &aliases)
{
    SelectKey->cbbSelectKey->clear();
    SelectKey->cbbSelectKey->addItems(aliases);
    // With no aliases the combo is left with no selection.
    SelectKey->cbbSelectKey->setCurrentIndex(aliases.isEmpty() ? -1 : 0);
    SelectPage(pgSelectKey);
}

void TfrmPublish::AcceptKey(const TSigningKey &key)
{
    // The key NextFromCreateAndSign later passes to the build.
    fKey = key;
    SelectPage(pgCreateAndSign);
}

void TfrmPublish::SelectLocation()
{
    TFileDialogSpec spec;
    // The open dialog starts in the folder derived from the current location. Cancelling leaves
    // the field unchanged.
    spec.folder = TKeyStoreSteps::StoreFolder(SelectKeystore->edtLocation->text());
    const QString chosen = Prompts().openFile(spec);
    if (!chosen.isEmpty())
        SelectKeystore->edtLocation->setText(QDir::toNativeSeparators(chosen));
}

void TfrmPublish::SelectNewLocation()
{
    TFileDialogSpec spec;
    // The save dialog starts in the folder for new stores, keeping the current file name and
    // offering only .key files.
    spec.folder = TKeyStoreSteps::NewStoreFolder();
    spec.fileName = QFileInfo(NewKey->edtNewLocation->text()).fileName();
    spec.filter = QStringLiteral("Key store files (*.key)");
    spec.defaultSuffix = QStringLiteral("key");
    const QString chosen = Prompts().saveFile(spec);
    if (!chosen.isEmpty())
        NewKey->edtNewLocation->setText(QDir::toNativeSeparators(chosen));
}
