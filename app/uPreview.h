#pragma once

// The preview: one picture file, decoded off the user-interface thread, shown with a zoom
// percentage (100 is the actual size) and moved by hand or zoomed into by a dragged rectangle.

#include "uJob.h"

#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QThreadPool>

class QGraphicsPixmapItem;
class QLabel;

enum class TPreviewMode { vmMoveByHand, vmZoomByCrop };

class TPreview : public QGraphicsView {
    Q_OBJECT
public:
    explicit TPreview(QWidget *parent = nullptr);
    ~TPreview() override;

    // Starts reading `path`; the picture shown stays until the new one is decoded. Of several
    // requests only the newest is shown. A picture larger than the view opens fitted to it,
    // any other at actual size. A path without a file says so at once.
    void showPicture(const QString &path);
    bool showsMissing() const { return fMissing; } // the file last asked for was not there
    void clearPicture();
    QString shownPath() const { return fPath; }  // the file last asked for; empty when cleared
    bool isLoading() const { return fLoading; }
    QSize pictureSize() const;                     // empty while no picture is shown

    double zoom() const { return fZoom; }
    // A zoom of 0 or less is refused; others are kept between MinZoom and MaxZoom.
    void setZoom(double zoom);
    double zoomOutFloor() const;
    void fitWidth();
    void fitHeight();
    void reduction();
    void zoomIn();
    void zoomOut();

    void setMouseMode(TPreviewMode mode);
    TPreviewMode mouseMode() const { return fMode; }

signals:
    void zoomChanged(double zoom);
    void pictureShown(const QString &path);
    void pictureFailed(const QString &path, const QString &message);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct TDecodedPicture : TOutcome {
        QImage image;
    };
    using TDecodeJob = TJob<TDecodedPicture>;

    void OnDecoded(TDecodeJob *job);
    void DropDecode();
    void SetPixmap(const QPixmap &pixmap);
    void ShowMessage(const QString &text);
    int ScrollBarExtent() const;

    QGraphicsPixmapItem *fItem;
    QLabel *fMessage;
    QThreadPool fPool;
    TDecodeJob *fDecode = nullptr; // the newest request; older ones are retired
    bool fLoading = false;
    bool fMissing = false;
    QString fPath;
    double fZoom = 100;
    TPreviewMode fMode = TPreviewMode::vmMoveByHand;
    QRect fBand; // the rubber band while it is dragged, in viewport pixels
};
