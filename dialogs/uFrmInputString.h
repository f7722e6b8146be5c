#pragma once

// The single-line input dialog and its wrapper InputString: asks for one text, with a key
// filter chosen by the kind of text.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The kind of text asked for; selects the key filter of the edit.
enum TStringType { stString, stInteger, stFloat, stFile, stDirectory };

class TfrmInputString : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputString(QWidget *parent = nullptr);

    QString showcaption;          // the noun for what is asked, in the caller's wording
    QString value;                // in: the value offered; out: the edit's text
    TStringType StringType = stString;
    bool Exists = false;          // the value offered is taken already
    QString FinitValue;           // the value offered, as the dialog was shown

    QTabWidget *pcInput;
    QLabel *lblHint2;
    QLabel *lblHint;
    QLineEdit *edtString;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edtStringChange(const QString &text);
};

// Shows the dialog modally; the edit's text when closed with OK, otherwise empty (so an emptied
// edit and Cancel look the same to the caller).
QString InputString(const QString &caption, const QString &value, TStringType stringType, bool exists);
