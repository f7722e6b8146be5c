#include "uPreview.h"

#include "uLangIds.h"
#include "uPictureReader.h"
#include "uZoom.h"

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

TPreview::TPreview(QWidget *parent) : QGraphicsView(parent)
{
    // One picture at a time: a second thread would only hold a second full picture in memory.
    fPool.setMaxThreadCount(1);

    auto *scene = new QGraphicsScene(this);
    fItem = scene->addPixmap({});
    fItem->setTransformationMode(Qt::SmoothTransformation);
    setScene(scene);
    setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignCenter);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setDragMode(QGraphicsView::ScrollHandDrag);

    fMessage = new QLabel(viewport());
    fMessage->setAlignment(Qt::AlignCenter);
    fMessage->setWordWrap(true);
    fMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
    fMessage->hide();
    auto *layout = new QVBoxLayout(viewport());
    layout->addWidget(fMessage);

    connect(this, &QGraphicsView::rubberBandChanged, this, [this](QRect band) {
        if (!band.isNull())
            fBand = band;
    });
}

TPreview::~TPreview()
{
    // Each job waits for its own worker, while the pool they run on still stands.
    qDeleteAll(findChildren<TDecodeJob *>(Qt::FindDirectChildrenOnly));
}

void TPreview::showPicture(const QString &path)
{
    fPath = path;
    DropDecode();
    // Never the previous picture under the name of one that is gone.
    fMissing = !QFileInfo::exists(path);
    if (fMissing) {
        fLoading = false;
        SetPixmap({});
        const QString message = LangFormat(lang::lsPictureFileMissing, {path});
        ShowMessage(message);
        emit pictureFailed(path, message);
        return;
    }
    fLoading = true;
    fDecode = new TDecodeJob(this, &fPool);
    fDecode->setUnexpectedWording(
        [path](const QString &what) { return LangFormat(lang::lsBuildNotAPicture, {path, what}); });
    connect(fDecode, &TJobBase::finished, this, [this, job = fDecode] { OnDecoded(job); });
    fDecode->start([path](const TJobContext &context) {
        TDecodedPicture decoded;
        if (context.stop.stop_requested())
            return decoded;
        decoded.image = TPictureReader(path).read();
        decoded.ok = true;
        return decoded;
    });
}

void TPreview::DropDecode()
{
    if (fDecode)
        fDecode->retire();
    fDecode = nullptr;
}

void TPreview::clearPicture()
{
    DropDecode();
    fLoading = false;
    fMissing = false;
    fPath.clear();
    SetPixmap({});
    fMessage->hide();
}

QSize TPreview::pictureSize() const { return fItem->pixmap().size(); }

void TPreview::OnDecoded(TDecodeJob *job)
{
    fDecode = nullptr;
    job->deleteLater();
    fLoading = false;
    // Taken from the job, the pixels are not copied: a 50-megapixel photo is 200 MB.
    TDecodedPicture decoded = job->takeOutcome();
    QImage image = std::move(decoded.image);
    const QString &message = decoded.message;
    // A null picture is the failure; the message may be empty without a language table.
    if (image.isNull()) {
        SetPixmap({});
        ShowMessage(LangText(lang::lsStripCannotShow) + QStringLiteral("\n\n") + message);
        emit pictureFailed(fPath, message);
        return;
    }
    fMessage->hide();
    SetPixmap(QPixmap::fromImage(std::move(image)));
    const QSize view = maximumViewportSize();
    const QSize picture = pictureSize();
    setZoom(picture.width() > view.width() || picture.height() > view.height() ? WholePictureZoom(picture, view)
                                                                                  : ReductionZoom);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    emit pictureShown(fPath);
}

void TPreview::ShowMessage(const QString &text)
{
    // The language table breaks lines with CR LF; a label needs only the LF.
    fMessage->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    fMessage->show();
}

// The view scrolls over the picture alone; without one, a scene left at its former size would
// keep the scroll bars of the last picture.
void TPreview::SetPixmap(const QPixmap &pixmap)
{
    fItem->setPixmap(pixmap);
    setSceneRect(QRectF(QPointF(), QSizeF(pixmap.size().expandedTo(QSize(1, 1)))));
}

void TPreview::setZoom(double zoom)
{
    if (!(zoom > 0))
        return;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == fZoom)
        return;
    fZoom = zoom;
    setTransform(QTransform::fromScale(zoom / 100.0, zoom / 100.0));
    emit zoomChanged(zoom);
}

int TPreview::ScrollBarExtent() const
{
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        return 0;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

void TPreview::fitWidth() { setZoom(FitWidthZoom(fZoom, pictureSize(), maximumViewportSize(), ScrollBarExtent())); }

void TPreview::fitHeight() { setZoom(FitHeightZoom(fZoom, pictureSize(), maximumViewportSize(), ScrollBarExtent())); }

void TPreview::reduction() { setZoom(ReductionZoom); }

void TPreview::zoomIn() { setZoom(ZoomIn(fZoom)); }

double TPreview::zoomOutFloor() const { return ZoomOutFloor(pictureSize(), maximumViewportSize()); }

void TPreview::zoomOut()
{
    // Without a picture there is nothing to see more of.
    if (!pictureSize().isEmpty())
        setZoom(ZoomOut(fZoom, zoomOutFloor()));
}

void TPreview::setMouseMode(TPreviewMode mode)
{
    fMode = mode;
    fBand = {};
    setDragMode(mode == TPreviewMode::vmMoveByHand ? QGraphicsView::ScrollHandDrag : QGraphicsView::RubberBandDrag);
    if (mode == TPreviewMode::vmZoomByCrop)
        viewport()->setCursor(Qt::CrossCursor);
}

void TPreview::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (fMode != TPreviewMode::vmZoomByCrop || event->button() != Qt::LeftButton || fBand.isNull())
        return;
    const TCropZoom crop = CropZoom(fZoom, fBand, viewport()->size(), mapToScene(0, 0));
    fBand = {};
    setZoom(crop.zoom);
    centerOn(crop.centre);
}
