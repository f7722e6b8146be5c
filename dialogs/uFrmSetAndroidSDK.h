#pragma once

// The Android SDK location dialog: the SDK's root folder, marked valid when it holds the
// aligner, kept in UserConfig.androidSdk with a trailing separator. The program aligns and
// signs with its own tools, so nothing reads the setting; the dialog says so.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmSetAndroidSDK : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString unitName READ unitName CONSTANT)
public:
    explicit TfrmSetAndroidSDK(QWidget *parent = nullptr);
    QString unitName() const { return QStringLiteral("uFrmSetAndroidSDK"); }

    // The image shown by imgPathOK: 0 the path is an SDK folder, 1 it is not.
    int pathState() const { return fPathState; }

    QTabWidget *pcSdk;
    QLabel *imgTips;
    QLabel *lblTips;
    QLabel *lblCanDownload;
    QLabel *lblDownloadSDK; // a link; opened through the program's prompts, never by the label
    QLabel *lblAsPath;
    QLineEdit *edtAsPath;
    QPushButton *btnBroswer;
    QLabel *imgPathOK;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadSdkPath();
    void SaveSdkPath();
    void ShowPathState(int index);
    void edtAsPathChange(const QString &text);
    void btnBroswerClick();
    void btnOKClick();

    std::array<QPixmap, 2> ilOkNot;
    int fPathState = 1;
};

// Shows the dialog modally over `parent`; true when closed with OK (the setting then changed).
bool ShowSetAndroidSdkDialog(QWidget *parent);
