/*
 * Builds and lays out the widgets of the three key store pages and holds no rules of its own. The
 * wizard window reads the public fields into its state and reacts to them. The existing-store and
 * key password edits are masked for good. The new store page masks its password and confirmation
 * as a pair, and its checkbox unmasks or masks both together through ShowPasswords.
 */
#include "uPublishKeyPages.h"

#include "uExtendDialogs.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A named line edit that masks its text. It is used for the existing store's password and the key
// password, whose pages offer no way to unmask them.
QLineEdit *PasswordEdit(const char *name)
{
    auto *edit = Named<QLineEdit>(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The mark of an entry a new store cannot do without.
QLabel *RequiredMark()
{
    auto *star = new QLabel(QStringLiteral("*"));
    star->setStyleSheet(QStringLiteral("color: red"));
    return star;
}

} // namespace

// Both radio buttons end up as children of this page through its layout, so Qt's auto-exclusive
// radio buttons make them one choice.
TSelectKeystorePage::TSelectKeystorePage(QWidget *parent)
    : QWidget(parent), rbUseExistsStore(Named<QRadioButton>("rbUseExistsStore", QStringLiteral("&Use existing keystore"))),
      edtLocation(Named<QLineEdit>("edtLocation")),
      btnSelLocation(Named<QPushButton>("btnSelLocation", QStringLiteral("Browse..."))),
      edtPassword(PasswordEdit("edtPassword")),
      rbCreateNewStore(Named<QRadioButton>("rbCreateNewStore", QStringLiteral("C&reate new keystore")))
{
    lblSelectKey = Caption("lblSelectKey", QStringLiteral("Location:"), edtLocation);
    lblPassword = Caption("lblPassword", QStringLiteral("&Password:"), edtPassword);
    // The page opens in existing-store mode, the mode in which the location and password rows
    // apply.
    rbUseExistsStore->setChecked(true);

    auto *grid = new QGridLayout;
    // A left margin of 24 pixels indents the location and password rows under the first radio
    // button, so they read as belonging to it.
    grid->setContentsMargins(24, 0, 0, 0);
    grid->addWidget(lblSelectKey, 0, 0);
    grid->addWidget(edtLocation, 0, 1);
    grid->addWidget(btnSelLocation, 0, 2);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtPassword, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbUseExistsStore);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(rbCreateNewStore);
    // The stretch takes the spare height, so the rows stay at the top of the page.
    layout->addStretch();
}

TSelectKeyPage::TSelectKeyPage(QWidget *parent)
    : QWidget(parent), lblSelectKeyHint(Named<QLabel>("lblSelectKeyHint", QStringLiteral("Select key from the keystore "))),
      cbbSelectKey(Named<QComboBox>("cbbSelectKey")), edtKeyPassword(PasswordEdit("edtKeyPassword"))
{
    auto *form = new QFormLayout;
    form->addRow(Caption("lblSelectKeyName", QStringLiteral("Select &key:"), cbbSelectKey), cbbSelectKey);
    form->addRow(Caption("lblKeyPassword", QStringLiteral("Pass&word:"), edtKeyPassword), edtKeyPassword);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSelectKeyHint);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addStretch();
}

// The validity edit starts at "25", the same as MinValidityYears, so the default passes the
// validity checks of the new key page.
TNewKeyPage::TNewKeyPage(QWidget *parent)
    : QWidget(parent), edtNewLocation(Named<QLineEdit>("edtNewLocation")),
      btnSelNewLocation(Named<QPushButton>("btnSelNewLocation", QStringLiteral("..."))),
      edtNewPassword(Named<QLineEdit>("edtNewPassword")), edtNewConfirm(Named<QLineEdit>("edtNewConfirm")),
      chkShowPswd(Named<QCheckBox>("chkShowPswd", QStringLiteral("Show password"))),
      lblOwnPassword(Named<QLabel>("lblOwnPassword",
                                   QStringLiteral("At least 6 characters. Keep this password safe:\n"
                                                  "every update of your book must be signed with it,\n"
                                                  "and without it no update can be made."))),
      edtVaidity(Named<QLineEdit>("edtVaidity", QStringLiteral("25"))), edtCN(Named<QLineEdit>("edtCN")),
      edtOU(Named<QLineEdit>("edtOU")), edtO(Named<QLineEdit>("edtO")), edtL(Named<QLineEdit>("edtL")),
      edtST(Named<QLineEdit>("edtST")), edtC(Named<QLineEdit>("edtC"))
{
    // The new password and confirmation are created as plain edits rather than through
    // PasswordEdit, so this call masks them. It also keeps them in step with the unchecked "Show
    // password" box.
    ShowPasswords(false);
    AttachKeyFilter(edtVaidity, FilterPositiveNumberKey);
    // The browse button is kept to the width of its "..." text plus 24 pixels, leaving the rest of
    // the row to the location edit.
    btnSelNewLocation->setMaximumWidth(btnSelNewLocation->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);

    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    // The grid has three columns: caption, field, and a third cell for the browse button or the
    // required mark. Column 1 stretches, so the fields take the spare width.
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    AddGridRow(grid, Caption("lblNewLocation", QStringLiteral("Location:"), edtNewLocation), edtNewLocation, btnSelNewLocation);
    AddGridRow(grid, Caption("lblNewPassword", QStringLiteral("Password:"), edtNewPassword), edtNewPassword, RequiredMark());
    AddGridRow(grid, Caption("lblNewConfirm", QStringLiteral("Confirm:"), edtNewConfirm), edtNewConfirm, RequiredMark());
    AddGridRow(grid, nullptr, chkShowPswd);
    AddGridRow(grid, nullptr, lblOwnPassword);
    AddGridRow(grid, Caption("lblVaidity", QStringLiteral("&Validity(Years):"), edtVaidity), edtVaidity, RequiredMark());
    // The separator takes the next free row (rowCount) and spans all three columns, dividing the
    // store's own entries from the owner fields.
    grid->addWidget(separator, grid->rowCount(), 0, 1, 3);
    AddGridRow(grid, Caption("lblCN", QStringLiteral("F&irst and Last Name:"), edtCN), edtCN);
    AddGridRow(grid, Caption("lblOU", QStringLiteral("Organizational &Unit:"), edtOU), edtOU);
    AddGridRow(grid, Caption("lblO", QStringLiteral("&Organizational:"), edtO), edtO);
    AddGridRow(grid, Caption("lblL", QStringLiteral("City or &Locality:"), edtL), edtL);
    AddGridRow(grid, Caption("lblST", QStringLiteral("&State or Province:"), edtST), edtST);
    AddGridRow(grid, Caption("lblC", QStringLiteral("Coun&try Code(XX):"), edtC), edtC);
    // A stretch on the row after the last one takes the remaining height, so the rows stay packed
    // at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    connect(chkShowPswd, &QCheckBox::toggled, this, [this](bool show) { ShowPasswords(show); });
}

// Both edits always get the same echo mode, so the confirmation never looks different from the
// password it must match.
void TNewKeyPage::ShowPasswords(bool show)
{
    for (QLineEdit *edit : {edtNewPassword, edtNewConfirm})
        edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}
