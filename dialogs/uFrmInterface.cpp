/*
 * Edits four settings kept in UserConfig: the app icon picture, thumbnails, keeping JPEG photos
 * and the largest picture side. The constructor builds the form and gives widgets object names
 * that TranslateForm addresses. Every show the program asks for reloads the values from UserConfig
 * and redraws the icon preview. Edits to the icon path update the preview and the Default button.
 * btnOKClick checks an icon file that exists, writes all four values back and accepts.
 * ShowInterfaceDialog compares the values before and after to report whether anything changed.
 */
#include "uFrmInterface.h"

#include "AppUtils.h"
#include "uLanguage.h"
#include "uPrompts.h"
#include "uSettingsChecks.h"
#include "uUserConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Object names are what translation files address.
template <class TWidget> TWidget *Named(TWidget *widget, const char *name)
{
    // It returns the same widget, so a member can be created and named in one initialiser
    // expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TfrmInterface::TfrmInterface(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      pcInterface(Named(new QTabWidget(this), "pcInterface")),
      lblApplicationIcon(Named(new QLabel(QStringLiteral("Application icon:")), "lblApplicationIcon")),
      edtApplicationIcon(Named(new QLineEdit, "edtApplicationIcon")),
      btnApplicationIcon(Named(new QPushButton(QStringLiteral("Browse...")), "btnApplicationIcon")),
      btnDelAppIcon(Named(new QPushButton(QStringLiteral("Default")), "btnDelAppIcon")),
      imgMiddleIcon(Named(new QLabel, "imgMiddleIcon")),
      lblMiddleIcon(Named(new QLabel(QStringLiteral("(48x48)")), "lblMiddleIcon")),
      chkShowThumb(Named(new QCheckBox(QStringLiteral("Show thumbnail")), "chkShowThumb")),
      chkKeepJpeg(Named(new QCheckBox(QStringLiteral("Keep JPEG photos as JPEG (smaller app, no loss)")), "chkKeepJpeg")),
      lblMaxSide(Named(new QLabel(QStringLiteral("Largest picture side:")), "lblMaxSide")),
      cbbMaxSide(Named(new QComboBox, "cbbMaxSide")),
      btnOK(Named(new QPushButton(QStringLiteral("OK")), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel")), "btnCancel"))
{
    setObjectName(QStringLiteral("frmInterface"));
    setWindowTitle(QStringLiteral("Interface"));
    edtApplicationIcon->setPlaceholderText(QStringLiteral("Default icon"));
    edtApplicationIcon->setMinimumWidth(320);
    lblApplicationIcon->setBuddy(edtApplicationIcon);
    // The preview box is a fixed IconPreviewSize square, so clearing the picture does not change
    // the row's size.
    imgMiddleIcon->setFixedSize(IconPreviewSize, IconPreviewSize);
    imgMiddleIcon->setAlignment(Qt::AlignCenter);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsBasic"));
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(imgMiddleIcon);
    previewRow->addWidget(lblMiddleIcon);
    previewRow->addStretch();
    auto *grid = new QGridLayout(page);
    grid->addWidget(lblApplicationIcon, 0, 0);
    grid->addWidget(edtApplicationIcon, 0, 1);
    grid->addWidget(btnApplicationIcon, 0, 2);
    grid->addWidget(btnDelAppIcon, 0, 3);
    grid->addLayout(previewRow, 1, 1, 1, 3);
    grid->addWidget(chkShowThumb, 2, 1, 1, 3);
    grid->addWidget(chkKeepJpeg, 3, 1, 1, 3);
    grid->addWidget(lblMaxSide, 4, 0);
    grid->addWidget(cbbMaxSide, 4, 1);
    grid->setRowStretch(5, 1);
    lblMaxSide->setBuddy(cbbMaxSide);
    // The viewer shows at most 4096 pixels a side; phones rarely need more than 2560.
    cbbMaxSide->addItem(QStringLiteral("Original size"), 0);
    // Each item's data is its side in pixels, and "Original size" carries 0. btnOKClick stores
    // that data, not the text.
    for (const int side : {4096, 2560, 1920})
        cbbMaxSide->addItem(QStringLiteral("%1 pixels").arg(side), side);
    pcInterface->addTab(page, QStringLiteral("Basic"));

    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcInterface);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtApplicationIcon, &QLineEdit::textChanged, this, &TfrmInterface::edtApplicationIconChange);
    connect(btnApplicationIcon, &QPushButton::clicked, this, &TfrmInterface::btnApplicationIconClick);
    connect(btnDelAppIcon, &QPushButton::clicked, this, &TfrmInterface::btnDelAppIconClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmInterface::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInterface::showEvent(QShowEvent *event)
{
    // A spontaneous show, such as the window system restoring the window, keeps whatever the user
    // has entered. Only shows the program asks for reload the settings.
    if (!event->spontaneous()) {
        TranslateForm(this);
        fDefaultApplicationIcon = GetExeFolder() + QStringLiteral("default_icon.png");
        chkShowThumb->setChecked(UserConfig().showThumbnail());
        chkKeepJpeg->setChecked(UserConfig().keepJpeg());
        ShowMaxSide(UserConfig().maxPictureSide());
        {
            // Signals are blocked so setText cannot run the handler. The explicit call below then
            // runs it exactly once, even when the text did not change and no signal would fire.
            const QSignalBlocker quiet(edtApplicationIcon);
            edtApplicationIcon->setText(UserConfig().applicationIcon());
        }
        edtApplicationIconChange(edtApplicationIcon->text());
    }
    QDialog::showEvent(event);
}

void TfrmInterface::edtApplicationIconChange(const QString &text)
{
    // An empty path and the bundled picture's full path both mean the default icon. Default is
    // disabled, and the bundled picture is previewed.
    const bool isDefault = text.isEmpty() || text == fDefaultApplicationIcon;
    btnDelAppIcon->setEnabled(!isDefault);
    ShowIcon(isDefault ? fDefaultApplicationIcon : text);
}

void TfrmInterface::ShowIcon(const QString &path)
{
    // Read at the screen's pixel density so the preview is sharp on high-resolution screens.
    const qreal ratio = devicePixelRatioF();
    // Only a file that exists is passed to CheckIconPicture; any other path gets a default-built
    // TIconCheck. The preview is requested in device pixels, so at ratio 2 it asks for twice
    // IconPreviewSize on each side.
    const TIconCheck check = QFileInfo::exists(path)
                                 ? CheckIconPicture(path, QSize(IconPreviewSize, IconPreviewSize) * ratio)
                                 : TIconCheck{};
    if (!check.accepted()) {
        imgMiddleIcon->clear();
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(check.preview);
    // With the ratio set, the label draws the larger pixmap at the box's logical size.
    pixmap.setDevicePixelRatio(ratio);
    imgMiddleIcon->setPixmap(pixmap);
}

// A side set elsewhere (a project file, the command line) is offered as it is.
void TfrmInterface::ShowMaxSide(int side)
{
    // findData matches item data. Example: a side of 3000 is not listed, so an item "3000 pixels"
    // is appended and selected. It then stays in the list for later shows of the same dialog.
    int index = cbbMaxSide->findData(side);
    if (index < 0) {
        cbbMaxSide->addItem(QStringLiteral("%1 pixels").arg(side), side);
        index = cbbMaxSide->count() - 1;
    }
    cbbMaxSide->setCurrentIndex(index);
}

void TfrmInterface::btnApplicationIconClick()
{
    const QString current = edtApplicationIcon->text();
    // Browsing starts in the folder of the current icon. An empty edit passes an empty folder.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen = Prompts().openFile(
        {QStringLiteral("Choose the application icon"), folder, {}, IconFileFilter(), {}});
    if (chosen.isEmpty())
        return;
    // A rejected picture shows its error and leaves the edit unchanged. An accepted one goes into
    // the edit, whose signal refreshes the preview.
    const TIconCheck check = CheckIconPicture(chosen);
    if (!check.accepted()) {
        Prompts().showError(check.error);
        return;
    }
    edtApplicationIcon->setText(chosen);
}

void TfrmInterface::btnDelAppIconClick()
{
    // Clearing the edit emits textChanged, which disables Default and previews the bundled
    // picture.
    edtApplicationIcon->clear();
    edtApplicationIcon->setFocus();
}

void TfrmInterface::btnOKClick()
{
    const QString text = edtApplicationIcon->text();
    // The default's full path is stored as empty, so a project keeps working when the program moves.
    const QString icon = text == fDefaultApplicationIcon ? QString() : text;
    // A path with no file yet is kept, as typed; a file that is there must be a picture.
    if (!icon.isEmpty() && QFileInfo::exists(icon)) {
        // A failed check saves nothing and keeps the dialog open, with focus back in the path
        // field.
        const TIconCheck check = CheckIconPicture(icon);
        if (!check.accepted()) {
            Prompts().showError(check.error);
            edtApplicationIcon->setFocus();
            return;
        }
    }
    UserConfig().setApplicationIcon(icon);
    UserConfig().setShowThumbnail(chkShowThumb->isChecked());
    UserConfig().setKeepJpeg(chkKeepJpeg->isChecked());
    UserConfig().setMaxPictureSide(cbbMaxSide->currentData().toInt());
    accept();
}

namespace {

// The values the dialog sets, all of them saved in the project file.
auto InterfaceValues()
{
    const TUser &user = UserConfig();
    // The four values go into one tuple, so a single != compares all of them.
    return std::make_tuple(user.applicationIcon(), user.showThumbnail(), user.keepJpeg(), user.maxPictureSide());
}

} // namespace

bool ShowInterfaceDialog(QWidget *parent)
{
    const auto before = InterfaceValues();
    TfrmInterface dialog(parent);
    // Cancel returns false without reading the values again. OK with nothing altered, such as
    // picking the same icon again, also returns false.
    return dialog.exec() == QDialog::Accepted && InterfaceValues() != before;
}
