#pragma once

// The application interface dialog: the picture used as the app's icon and whether the built
// viewer shows thumbnails, both kept in UserConfig.

#include <QDialog>
#include <QString>

class QCheckBox;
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

    QString fDefaultApplicationIcon;
};

// Shows the dialog modally over `parent`; true when closed with OK (the settings then changed).
bool ShowInterfaceDialog(QWidget *parent);
