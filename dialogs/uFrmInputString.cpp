/*
 * Asks for one line of text in a modal dialog and words itself from the caller's noun each time it
 * is shown. InputString fills the public fields and calls exec. showEvent then builds the title,
 * the tab text, the label and the hint, attaches the key filter for the kind of text, and loads
 * the offered value. Each edit copies the text into value and enables OK only while the text
 * differs from FinitValue. The wrapper returns value after OK and an empty string otherwise.
 */
#include "uFrmInputString.h"

#include "uExtendDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Plain strings get nullptr. Every other kind gets its own filter. The return after the switch
// also covers any value outside the enumerators.
TKeyFilter FilterFor(TStringType type)
{
    switch (type) {
    case stInteger: return FilterIntegerKey;
    case stFloat: return FilterFloatKey;
    case stFile: return FilterFileNameKey;
    case stDirectory: return FilterDirectoryKey;
    case stString: break;
    }
    return nullptr;
}

} // namespace

TfrmInputString::TfrmInputString(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      pcInput(new QTabWidget(this)), lblHint2(new QLabel), lblHint(new QLabel(QStringLiteral("Your string:"))),
      edtString(new QLineEdit), btnOK(new QPushButton(QStringLiteral("OK"))),
      btnCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral("Input string"));
    auto *page = new QWidget;
    auto *icon = new QLabel;
    // The icon is sized from the style's message-box metric, so it matches the information icon of
    // a standard message box.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(icon);
    hintRow->addWidget(lblHint2, 1);
    // The label takes the width its text needs, so a long noun never covers the edit.
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(lblHint);
    editRow->addWidget(edtString, 1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(hintRow);
    pageLayout->addLayout(editRow);
    // The tab starts with the constructor's title. showEvent replaces it once the noun is known.
    pcInput->addTab(page, windowTitle());

    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcInput);
    layout->addLayout(buttons);
    // With SetFixedSize the window takes the layout's size hint, so it grows to fit a longer hint
    // text set at show time.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtString->setMinimumWidth(260);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtString, &QLineEdit::textChanged, this, &TfrmInputString::edtStringChange);
}

void TfrmInputString::showEvent(QShowEvent *event)
{
    // Example: showcaption "Name" gives the title "Input name", the label "Name:" and the hint
    // "Please input the name". With Exists set, the hint is "Name exists,please input another
    // name".
    const QString noun = showcaption.toLower();
    setWindowTitle(QStringLiteral("Input %1").arg(noun));
    pcInput->setTabText(0, windowTitle());
    lblHint->setText(showcaption + QLatin1Char(':'));
    lblHint2->setText(Exists ? QStringLiteral("%1 exists,please input another %2").arg(showcaption, noun)
                             : QStringLiteral("Please input the %1").arg(noun));
    AttachKeyFilter(edtString, FilterFor(StringType));
    // setText emits textChanged only when the text changes. edtStringChange then compares it with
    // FinitValue as it stood before the next line.
    edtString->setText(value);
    FinitValue = value;
    edtString->setFocus();
    QDialog::showEvent(event);
}

void TfrmInputString::edtStringChange(const QString &text)
{
    value = text;
    btnOK->setEnabled(text != FinitValue);
}

QString InputString(const QString &caption, const QString &value, TStringType stringType, bool exists)
{
    // Parented only for centring over the active window; released when this returns.
    TfrmInputString dialog(QApplication::activeWindow());
    dialog.showcaption = caption;
    dialog.value = value;
    dialog.Exists = exists;
    dialog.StringType = stringType;
    // Anything but Accepted gives an empty string. Accepted gives value as the last edit left it.
    return dialog.exec() == QDialog::Accepted ? dialog.value : QString();
}
