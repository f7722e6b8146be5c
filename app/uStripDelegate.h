#pragma once

// Paints one slot of the picture strip: a framed thumbnail with a soft shadow, the picture
// filling its box, the caption below it, and red for a selected slot.

#include <QSize>
#include <QStyledItemDelegate>

class TStripDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A whole slot, caption included.
    static constexpr QSize CellSize{150, 180};
    // The box the picture fills, in device-independent pixels.
    static QSize PictureBox();

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
