#pragma once

// The publish wizard's key store pages: choosing an existing store, choosing a key in it, and
// the entries of a new store. Widgets only; the wizard window owns the rules and actions.

#include "uPublishWizardState.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page SelectKeystore: an existing store with its password, or a new store.
class TSelectKeystorePage : public QWidget {
public:
    explicit TSelectKeystorePage(QWidget *parent = nullptr);

    QRadioButton *rbUseExistsStore;
    QLabel *lblSelectKey;
    QLineEdit *edtLocation;
    QPushButton *btnSelLocation;
    QLabel *lblPassword;
    QLineEdit *edtPassword;
    QRadioButton *rbCreateNewStore;
};

// Page SelectKey: the aliases of the chosen store and the key's password.
class TSelectKeyPage : public QWidget {
public:
    explicit TSelectKeyPage(QWidget *parent = nullptr);

    QLabel *lblSelectKeyHint;
    QComboBox *cbbSelectKey;
    QLineEdit *edtKeyPassword;
};

// Page NewKey: location, password, validity and owner of a new store.
class TNewKeyPage : public QWidget {
public:
    explicit TNewKeyPage(QWidget *parent = nullptr);

    // The owner edits in TOwnerField order.
    std::array<QLineEdit *, OwnerFieldCount> ownerEdits() const { return {edtCN, edtOU, edtO, edtL, edtST, edtC}; }
    // Shows both passwords in plain text, or masks them.
    void ShowPasswords(bool show);

    QLineEdit *edtNewLocation;
    QPushButton *btnSelNewLocation;
    QLineEdit *edtNewPassword;
    QLineEdit *edtNewConfirm;
    QCheckBox *chkShowPswd;
    QLabel *lblOwnPassword;
    QLineEdit *edtVaidity;
    QLineEdit *edtCN;
    QLineEdit *edtOU;
    QLineEdit *edtO;
    QLineEdit *edtL;
    QLineEdit *edtST;
    QLineEdit *edtC;
};
