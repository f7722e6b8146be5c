/*
 * Builds the SDK path dialog in code: one tab with a tip, a download link, the path field with a
 * browse button, and a round mark, above OK and Cancel. Each non-spontaneous show translates the
 * form and reloads the path from UserConfig. Every text change re-checks the path with
 * IsAndroidSdkFolder and swaps the mark and its hint. OK saves the path with a trailing separator
 * and accepts, Cancel rejects without saving, and ShowSetAndroidSdkDialog runs the dialog modally.
 */
#include "uFrmSetAndroidSDK.h"

#include "AppUtils.h"
#include "uExtendDialogs.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uSettingsChecks.h"
#include "uUserConfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Side of the mark in logical pixels; imgPathOK is fixed to this size.
constexpr int MarkSize = 20;

// Object names are what translation files address.
template <class TWidget> TWidget *Named(TWidget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A round mark: a tick on green for a valid path, a cross on red for one that is not.
QPixmap PaintMark(bool valid, qreal ratio)
{
    // The pixmap gets ratio times the pixels and is tagged with that ratio, so drawing in 20 by 20
    // logical units stays sharp. At ratio 2 it holds 40 by 40 device pixels.
    QPixmap pixmap(QSize(MarkSize, MarkSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(valid ? QColor(0x2e, 0x9d, 0x3c) : QColor(0xd0, 0x32, 0x2b));
    // The circle is inset one unit on each side so the antialiased edge is not clipped.
    painter.drawEllipse(QRectF(1, 1, MarkSize - 2, MarkSize - 2));
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (valid) {
        const QPointF tick[] = {{5.5, 10.5}, {8.5, 13.5}, {14.5, 6.5}};
        painter.drawPolyline(tick, 3);
    } else {
        painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    }
    return pixmap;
}

} // namespace

// Widgets are created in the initializer list and named there; the layouts in the body give a
// parent to those made without one. ilOkNot holds the valid mark at index 0 and the invalid one at
// 1, painted once for the dialog's pixel ratio.
TfrmSetAndroidSDK::TfrmSetAndroidSDK(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      pcSdk(Named(new QTabWidget(this), "pcSdk")), imgTips(Named(new QLabel, "imgTips")),
      // A sentence, not a caption: it comes from the language file like every message.
      lblTips(Named(new QLabel(LangText(lang::lsSdkNotNeeded)), "lblTips")),
      lblCanDownload(Named(new QLabel(QStringLiteral("You can download the Android SDK from:")), "lblCanDownload")),
      lblDownloadSDK(Named(new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(AndroidSdkDownloadUrl)),
                           "lblDownloadSDK")),
      lblAsPath(Named(new QLabel(QStringLiteral("Path:")), "lblAsPath")), edtAsPath(Named(new QLineEdit, "edtAsPath")),
      btnBroswer(Named(new QPushButton(QStringLiteral("...")), "btnBroswer")), imgPathOK(Named(new QLabel, "imgPathOK")),
      btnOK(Named(new QPushButton(QStringLiteral("OK")), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel")), "btnCancel")),
      ilOkNot{PaintMark(true, devicePixelRatioF()), PaintMark(false, devicePixelRatioF())}
{
    setObjectName(QStringLiteral("frmSetAndroidSDK"));
    setWindowTitle(QStringLiteral("Android SDK root path"));

    const int tipSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    imgTips->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(tipSize));
    imgTips->setAlignment(Qt::AlignTop);
    lblTips->setWordWrap(true);
    lblDownloadSDK->setTextFormat(Qt::RichText);
    lblDownloadSDK->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblDownloadSDK->setOpenExternalLinks(false);
    lblAsPath->setBuddy(edtAsPath);
    edtAsPath->setMinimumWidth(360);
    btnBroswer->setToolTip(QStringLiteral("Choose the folder"));
    // Three widths of the "..." text.
    btnBroswer->setFixedWidth(btnBroswer->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    imgPathOK->setFixedSize(MarkSize, MarkSize);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSetPath"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(imgTips, 0, 0, 2, 1);
    grid->addWidget(lblTips, 0, 1, 1, 4);
    auto *downloadRow = new QHBoxLayout;
    downloadRow->addWidget(lblCanDownload);
    downloadRow->addWidget(lblDownloadSDK);
    downloadRow->addStretch();
    grid->addLayout(downloadRow, 1, 1, 1, 4);
    // Row 2 holds nothing and serves as an 8 pixel gap above the path row.
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(lblAsPath, 3, 0);
    grid->addWidget(edtAsPath, 3, 1, 1, 2);
    grid->addWidget(btnBroswer, 3, 3);
    grid->addWidget(imgPathOK, 3, 4);
    grid->setColumnStretch(2, 1);
    pcSdk->addTab(page, QStringLiteral("Set android sdk root path"));

    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcSdk);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtAsPath, &QLineEdit::textChanged, this, &TfrmSetAndroidSDK::edtAsPathChange);
    connect(btnBroswer, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnBroswerClick);
    connect(lblDownloadSDK, &QLabel::linkActivated, this, [](const QString &link) { ShellOpen(link); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetAndroidSDK::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the invalid mark until LoadSdkPath checks the stored path.
    ShowPathState(1);
}

void TfrmSetAndroidSDK::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows from the program reload the path, so a re-exposed dialog keeps the user's unsaved
    // edit.
    if (!event->spontaneous()) {
        TranslateForm(this);
        LoadSdkPath();
    }
    QDialog::showEvent(event);
}

void TfrmSetAndroidSDK::LoadSdkPath()
{
    {
        // The blocker keeps textChanged quiet while loading. The check then runs once explicitly
        // on the loaded text.
        const QSignalBlocker quiet(edtAsPath);
        edtAsPath->setText(UserConfig().androidSdk());
    }
    edtAsPathChange(edtAsPath->text());
}

void TfrmSetAndroidSDK::SaveSdkPath()
{
    // A trailing separator is added on save, whatever was typed.
    UserConfig().setAndroidSdk(AddTrailingBackslash(edtAsPath->text()));
}

void TfrmSetAndroidSDK::ShowPathState(int index)
{
    // index must be 0 or 1; it indexes ilOkNot unchecked. The tooltip and accessible name give the
    // same state in words from the language file.
    fPathState = index;
    imgPathOK->setPixmap(ilOkNot[std::size_t(index)]);
    const QString hint = LangText(index == 0 ? lang::lsSdkAlignerFound : lang::lsSdkAlignerMissing);
    imgPathOK->setToolTip(hint);
    imgPathOK->setAccessibleName(hint);
}

void TfrmSetAndroidSDK::edtAsPathChange(const QString &text)
{
    ShowPathState(IsAndroidSdkFolder(text) ? 0 : 1);
}

void TfrmSetAndroidSDK::btnBroswerClick()
{
    QString folder;
    // A cancelled folder choice leaves the field untouched. A chosen one sets the text, which
    // triggers the path check through textChanged.
    if (SelectFolder(QStringLiteral("select android sdk path"), {}, folder))
        edtAsPath->setText(AddTrailingBackslash(folder));
}

void TfrmSetAndroidSDK::btnOKClick()
{
    SaveSdkPath();
    accept();
}

bool ShowSetAndroidSdkDialog(QWidget *parent)
{
    // The dialog lives on the stack for the call, and exec blocks until it closes.
    TfrmSetAndroidSDK dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
