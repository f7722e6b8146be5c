#pragma once

// The publish wizard's application page (identity, destination, advertising, and the build's
// progress) and its result page. Widgets only; the wizard window owns the rules and actions.

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TLinkLabel;

// Page CreateAndSign.
class TCreateAndSignPage : public QWidget {
public:
    explicit TCreateAndSignPage(QWidget *parent = nullptr);

    QWidget *pnlEntries; // everything the user enters; locked while the build runs
    QLineEdit *edtMagazineName;
    QLineEdit *edtDestPath;
    QPushButton *btnBrowse;
    QRadioButton *rbBundle; // the destination's format, which its suffix follows
    QRadioButton *rbApk;
    QLabel *lblSize;           // how large the book will be, and what passes the store's limit
    QPushButton *btnKeepJpeg;  // offered when keeping JPEG photos would help
    QLineEdit *edtPackagePrefix;
    QLineEdit *edtPackageName;
    QSpinBox *udVersionCode;
    QLineEdit *edtVersionName;
    QCheckBox *chkEmbedAd;     // always off: see lblAdsUnavailable
    QLabel *lblAdsUnavailable; // why a book with ads cannot be built
    QGroupBox *grpAdCompany;
    QRadioButton *rbAdmob;
    QLabel *lblAdmobPublish;
    QLineEdit *edtAdmobPublish;
    QLabel *lblBuildMessage; // the build's latest message
    QProgressBar *pbBuild;   // pictures converted so far
};

// Page SignResult.
class TSignResultPage : public QWidget {
public:
    explicit TSignResultPage(QWidget *parent = nullptr);

    QLabel *lblSuccess;
    QLabel *lblBookMade; // the file, its size and pictures
    TLinkLabel *lblOpenFolder;
    TLinkLabel *lblOpenMarket;
    TLinkLabel *lblTestSuggest;
    QLineEdit *edtFingerprint;
    QPushButton *btnCopyFingerprint;
};
