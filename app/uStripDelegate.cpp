/*
 * Paints each strip slot from sizes derived from CellSize. Frame takes the shadow's room off the
 * right and bottom, and Box takes the margins and caption off that. PictureBox uses the same two
 * helpers, so thumbnails are made at the size paint fills. paint reads the slot's state and
 * thumbnail roles from TStripModel and draws one of four looks, then the caption and the selection
 * or plain border.
 */
#include "uStripDelegate.h"

#include "uLangIds.h"
#include "uStripModel.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr int ShadowSize = 4;
constexpr int InnerMargin = 4;
constexpr int CaptionHeight = 18;
constexpr int SelectionWidth = 3;

const QColor SelectionColour(220, 0, 0);
const QColor LoadingColour(238, 238, 238);
const QColor FailedColour(200, 200, 200);
const QColor FailedMarkColour(110, 110, 110);

// Worked through for the 150x180 cell: the frame is 146x176 and the box is 138x150, which is what
// PictureBox returns.
QRect Frame(const QRect &cell) { return cell.adjusted(0, 0, -ShadowSize, -ShadowSize); }

QRect Box(const QRect &frame)
{
    return frame.adjusted(InnerMargin, InnerMargin, -InnerMargin, -InnerMargin - CaptionHeight);
}

void PaintShadow(QPainter *painter, const QRect &frame)
{
    // Two layers of translucent grey make the edge soft.
    painter->fillRect(frame.translated(ShadowSize, ShadowSize), QColor(0, 0, 0, 30));
    painter->fillRect(frame.translated(ShadowSize / 2, ShadowSize / 2), QColor(0, 0, 0, 30));
}

// Dividing by devicePixelRatio measures a high-density thumbnail in device-independent pixels. A
// 100x50 thumbnail in a 138x150 box is drawn at 138x69, centred.
void PaintPicture(QPainter *painter, const QRect &box, const QPixmap &thumbnail)
{
    // The picture fills the box with its aspect ratio kept, small pictures enlarged.
    const QSize logical = (QSizeF(thumbnail.size()) / thumbnail.devicePixelRatio()).toSize();
    const QSize fitted = logical.scaled(box.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(box.center());
    painter->drawPixmap(target, thumbnail);
}

// A grey box with a crossed-out picture and a short text: the slot whose picture cannot be
// shown, or whose file is gone.
void PaintFailure(QPainter *painter, const QRect &box, const QString &text)
{
    painter->fillRect(box, FailedColour);
    // For a 138x150 box, side is 46, giving a 46x34 mark raised 15 pixels above the centre. The
    // text goes in the space under it.
    const int side = std::min(box.width(), box.height()) / 3;
    QRect mark(0, 0, side, side * 3 / 4);
    mark.moveCenter(box.center() - QPoint(0, side / 3));
    painter->setPen(QPen(FailedMarkColour, 2));
    painter->drawRect(mark);
    painter->drawLine(mark.topLeft(), mark.bottomRight());
    painter->drawLine(mark.bottomLeft(), mark.topRight());
    const QRect below(box.left() + 2, mark.bottom() + 4, box.width() - 4, box.bottom() - mark.bottom() - 4);
    painter->drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

} // namespace

QSize TStripDelegate::PictureBox() { return Box(Frame(QRect(QPoint(), CellSize))).size(); }

QSize TStripDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return CellSize; }

void TStripDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell is built from CellSize at the item's corner, not from option.rect, so every slot
    // draws the same geometry.
    const QRect cell(option.rect.topLeft(), CellSize);
    const QRect frame = Frame(cell);
    const QRect box = Box(frame);
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    // Saving and restoring keeps the pens and render hint set here from reaching whatever the view
    // paints next with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    PaintShadow(painter, frame);
    painter->fillRect(frame, Qt::white);

    // tsLoading leaves a plain light box until the model reports a thumbnail or a failure.
    switch (TThumbState(index.data(TStripModel::rlState).toInt())) {
    case TThumbState::tsShown:
        PaintPicture(painter, box, index.data(TStripModel::rlThumbnail).value<QPixmap>());
        break;
    case TThumbState::tsFailed:
        PaintFailure(painter, box, LangText(lang::lsStripCannotShow));
        break;
    case TThumbState::tsMissing:
        PaintFailure(painter, box, LangText(lang::lsStripFileMissing));
        break;
    case TThumbState::tsLoading:
        painter->fillRect(box, LoadingColour);
        break;
    }
    painter->setPen(QColor(160, 160, 160));
    // A thin grey border, grown by one pixel at top and left, frames the picture area in every
    // state.
    painter->drawRect(box.adjusted(-1, -1, 0, 0));

    const QRect caption(frame.left() + InnerMargin, box.bottom() + 1, frame.width() - 2 * InnerMargin,
                        frame.bottom() - box.bottom() - 1);
    if (selected)
        painter->fillRect(caption, SelectionColour);
    painter->setPen(selected ? Qt::white : Qt::black);
    // Eliding in the middle keeps both the start and the end of a long caption, with two pixels
    // spare on each side.
    const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, caption.width() - 4);
    painter->drawText(caption, Qt::AlignCenter, text);

    if (selected) {
        // The three-pixel pen is drawn inset by one, so the thick red line stays within the frame
        // and does not reach the shadow.
        painter->setPen(QPen(SelectionColour, SelectionWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawRect(frame.adjusted(1, 1, -1, -1));
    } else {
        painter->setPen(Qt::black);
        // drawRect with a one-pixel pen covers one pixel past the rectangle, so the rectangle is
        // shrunk to end on the frame's last row and column.
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter->drawRect(box.adjusted(-3, -3, 2, 2));
    }
    painter->restore();
}
