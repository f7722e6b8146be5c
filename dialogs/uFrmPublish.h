#pragma once

// The publish wizard: settles the signing key (an existing key store or a new one), takes the
// app's identity and destination, builds the signed APK and shows the result. Key store work
// and the build run as jobs off the window's thread; the window stays responsive meanwhile.

#include "uPublishAppPages.h"
#include "uPublishKeyPages.h"
#include "uPublishWizardState.h"
#include "uSigningKey.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class TBuildJob;
template <class Result>
class TJob;
struct TSizeOutcome;
class TKeyStoreSteps;
class TLinkLabel;
struct TBuildResult;
struct TNewStoreProposal;

class TfrmPublish : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString unitName READ unitName CONSTANT)
public:
    // `pictures`: the book's pictures, full paths in book order.
    explicit TfrmPublish(const QStringList &pictures, QWidget *parent = nullptr);
    ~TfrmPublish() override; // stops running work and waits for its end
    QString unitName() const { return QStringLiteral("uFrmPublish"); }

    // Set before the window is shown.
    bool adAds = true;    // whether the advertising choice is shown (always off, with the reason)
    QString projectFile;  // the project the pictures come from, if any; a build never overwrites it

    // The values of the pages as the rules see them.
    TWizardState state() const;
    // True from the start of a key store operation or of the build until its result is shown.
    bool isBusy() const { return fBusy; }

    QStackedWidget *nbPublish;
    QLabel *lblInformation;
    QLabel *imgError;
    TLinkLabel *lblHowToBuild;
    TSelectKeystorePage *SelectKeystore;
    TSelectKeyPage *SelectKey;
    TNewKeyPage *NewKey;
    TCreateAndSignPage *CreateAndSign;
    TSignResultPage *SignResult;
    QLabel *lblBusy;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnOK;
    QPushButton *btnCancel;

public slots:
    // Escape and the close box: while work runs they stop it, and the window stays.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter goes on when the page is complete, else to the field to fill in.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *CreateHeader();
    QLayout *CreateButtons();
    void ConnectPages();
    void SetDefaults();
    void RefreshState();
    void ShowPageHint(int entry);
    void SelectPage(int page);
    void Begin(int busyText);
    void End();
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    // Focus on the field (a TWizardField), its text selected; for none, on Next when it is enabled.
    void FocusOn(int field);
    // Every faulty picture and the icon named in one message; false while there is any.
    bool PicturesUsable();
    // Settings that ask for a book with ads are told, once, that the book is built without.
    void SayAdsUnavailable();

    // Key store pages (uFrmPublishKeys.cpp): they show what the key store steps report.
    void ConnectKeySteps();
    void SetKeyStoreDefaults();
    void ShowNewStoreProposal(const TNewStoreProposal &proposal);
    void ShowKeys(const QStringList &aliases);
    void AcceptKey(const TSigningKey &key);
    void SelectLocation();
    void SelectNewLocation();

    // Application and result pages (uFrmPublishBuild.cpp).
    void SetAppDefaults();
    // The settings' book with the application page's entries, always the plain book.
    TBook PageBook() const;
    void NextFromCreateAndSign();
    void BuildFinished(const TBuildResult &result);
    // A build step's message; once a cancel was asked for, the page keeps saying so.
    void ShowBuildMessage(const QString &text);
    // Said the moment Cancel is pressed: the work may take a moment to end.
    void ShowCancelling();
    void AppNameChanged();
    void DestinationChosen();
    void SelectDestination();
    void OpenFolder();
    void CopyFingerprint();

    // The book's format and size on the application page (uFrmPublishSize.cpp).
    void ConnectSize();
    void FormatChosen();
    void ShowFormatOfDestination();
    void KeepJpegChosen();
    // Estimates the book's size off the window's thread; a newer estimate replaces a running one.
    void EstimateSize();
    void StopEstimate();
    void ShowSize();

    QStringList fPictures;
    TSigningKey fKey; // settled by the key store pages, signs the build
    QString fApkPath;
    std::unique_ptr<TKeyStoreSteps> fKeySteps;
    std::unique_ptr<TBuildJob> fBuildJob;
    std::unique_ptr<TJob<TSizeOutcome>> fSizeJob;
    bool fBusy = false;
    bool fStopping = false;
    bool fReady = false; // the defaults are in place; before that, changes run no rules
    bool fDestinationFollows = true; // the destination's file name follows the app name
    int fShownHint = 0;
};
