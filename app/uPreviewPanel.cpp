/*
 * Builds the preview's toolbar above a TPreview and wires the shared zoom and mode actions to it.
 * The mouse mode is shown in three places, the two toolbar buttons, the two menu check marks and
 * the preview itself, and SetHandMode and SetCropMode set all three together. Every zoom command
 * refreshes the zoom label and then goes back to hand mode.
 */
#include "uPreviewPanel.h"

#include "uMainCommands.h"
#include "uPreview.h"
#include "uZoom.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A checkable, flat button placed straight on the toolbar; the caller groups it with its partner.
QToolButton *ModeButton(QToolBar *bar, const QString &name, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

// Only a reference to `actions` is kept, so the struct passed in must outlive the panel.
TPreviewPanel::TPreviewPanel(const TMainActions &actions, QWidget *parent) : QWidget(parent), fActions(actions)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *icon = new QLabel(bar);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    bar->addWidget(icon);
    lblZoom = new QLabel(QStringLiteral("100%"), bar);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setMinimumWidth(56);
    lblZoom->setAlignment(Qt::AlignCenter);
    bar->addWidget(lblZoom);
    bar->addActions({actions.actFitWidth, actions.actFitHeight, actions.actReduction});
    bar->addSeparator();
    bar->addActions({actions.actZoomout, actions.actZoomin});
    bar->addSeparator();
    btnCropZoom = ModeButton(bar, QStringLiteral("btnCropZoom"), QStringLiteral("Zoom by crop"));
    btnHand = ModeButton(bar, QStringLiteral("btnHand"), QStringLiteral("Move by hand"));
    // The button group is exclusive by default; the menu check marks belong to a separate action
    // group, which is why each mode setter checks both.
    auto *group = new QButtonGroup(this);
    group->addButton(btnCropZoom);
    group->addButton(btnHand);

    ievPreview = new TPreview(this);
    ievPreview->setObjectName(QStringLiteral("ievPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(ievPreview, 1);

    // Turns a TPreview member such as fitWidth into a slot that runs it, shows the resulting zoom
    // and returns the mouse to hand mode.
    const auto zoomCommand = [this](void (TPreview::*command)()) {
        return [this, command] {
            (ievPreview->*command)();
            ShowZoom();
            SetHandMode();
        };
    };
    connect(actions.actFitWidth, &QAction::triggered, this, zoomCommand(&TPreview::fitWidth));
    connect(actions.actFitHeight, &QAction::triggered, this, zoomCommand(&TPreview::fitHeight));
    connect(actions.actReduction, &QAction::triggered, this, zoomCommand(&TPreview::reduction));
    connect(actions.actZoomin, &QAction::triggered, this, zoomCommand(&TPreview::zoomIn));
    connect(actions.actZoomout, &QAction::triggered, this, zoomCommand(&TPreview::zoomOut));
    connect(btnCropZoom, &QToolButton::clicked, this, &TPreviewPanel::SetCropMode);
    connect(btnHand, &QToolButton::clicked, this, &TPreviewPanel::SetHandMode);
    connect(actions.mniZoombycrop, &QAction::triggered, this, &TPreviewPanel::SetCropMode);
    connect(actions.mniMovebyhand, &QAction::triggered, this, &TPreviewPanel::SetHandMode);
    // A picture opens fitted, and a crop zooms too: the label follows every change.
    connect(ievPreview, &TPreview::zoomChanged, this, &TPreviewPanel::ShowZoom);
    // Starts in hand mode so the buttons, check marks and preview agree from the start.
    SetHandMode();
}

void TPreviewPanel::ShowZoom() { lblZoom->setText(ZoomText(ievPreview->zoom())); }

void TPreviewPanel::SetHandMode()
{
    btnHand->setChecked(true);
    fActions.mniMovebyhand->setChecked(true);
    ievPreview->setMouseMode(TPreviewMode::vmMoveByHand);
}

void TPreviewPanel::SetCropMode()
{
    btnCropZoom->setChecked(true);
    fActions.mniZoombycrop->setChecked(true);
    ievPreview->setMouseMode(TPreviewMode::vmZoomByCrop);
}
