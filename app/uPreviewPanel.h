#pragma once

// The right side of the main window: the preview toolbar (zoom label, fit and zoom commands,
// the crop and hand mode buttons) above the preview.

#include <QWidget>

class QLabel;
class QToolButton;
class TPreview;
struct TMainActions;

class TPreviewPanel : public QWidget {
    Q_OBJECT
public:
    TPreviewPanel(const TMainActions &actions, QWidget *parent = nullptr);

    TPreview *preview() const { return ievPreview; }
    QLabel *zoomLabel() const { return lblZoom; }
    void ShowZoom();
    // Back to moving by hand, as every zoom command ends.
    void SetHandMode();
    void SetCropMode();

private:
    const TMainActions &fActions;
    TPreview *ievPreview;
    QLabel *lblZoom;
    QToolButton *btnCropZoom;
    QToolButton *btnHand;
};
