#pragma once

// The application interface dialog: the picture used as the app's icon, whether the built
// viewer shows thumbnails, whether JPEG photos stay JPEG and the largest side of a picture, all
// kept in UserConfig.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmInterface : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString unitName READ unitName CONSTANT)
public:
    explicit TfrmInterface(QWidget *parent = nullptr);
    QString unitName() const { return QStringLiteral("uFrmInterface"); }

    // The picture that comes with the program, used while the icon path is empty.
    const QString &defaultApplicationIcon() const { return fDefaultApplicationIcon; }

    QTabWidget *pcInterface;
    QLabel *lblApplicationIcon;
    QLineEdit *edtApplicationIcon; // empty: the default icon
    QPushButton *btnApplicationIcon;
    QPushButton *btnDelAppIcon;
    QLabel *imgMiddleIcon;
    QLabel *lblMiddleIcon;
    QCheckBox *chkShowThumb;
    QCheckBox *chkKeepJpeg;
    QLabel *lblMaxSide;
    QComboBox *cbbMaxSide; // item data: the largest side in pixels, 0 for the original size
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edtApplicationIconChange(const QString &text);
    void btnApplicationIconClick();
    void btnDelAppIconClick();
    void btnOKClick();
    void ShowIcon(const QString &path);
    void ShowMaxSide(int side);

    QString fDefaultApplicationIcon;
};

// Shows the dialog modally over `parent`; true when it was closed with OK and a value changed.
bool ShowInterfaceDialog(QWidget *parent);
