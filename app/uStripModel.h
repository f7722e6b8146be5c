#pragma once

// The slots of the picture strip: one per picture, in the project's order, each with its
// caption and its thumbnail as far as it is decoded. Free of widgets.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>

enum class TThumbState { tsLoading, tsShown, tsFailed, tsMissing };

struct TStripSlot {
    quint64 id = 0;         // stays with the picture through moves
    QString path;
    QString caption;
    TThumbState state = TThumbState::tsLoading;
    QPixmap thumbnail;      // at most the thumbnail box, never the whole picture
    QString failure;        // why the picture cannot be shown, or that its file is gone
};

class TStripModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TRole { rlState = Qt::UserRole + 1, rlThumbnail, rlPath };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const TStripSlot &slotAt(int row) const { return fSlots[row]; }
    // Appends `entries`, each with a fresh id, and returns those ids.
    QList<quint64> append(const QList<TStripSlot> &entries);
    // Removes `rows` (any order) and returns the ids of the removed slots.
    QList<quint64> remove(QList<int> rows);
    QList<quint64> clear();
    // order[newRow] = oldRow; persistent indexes (selection, current) follow their pictures.
    void reorder(const QList<int> &order);

    void setThumbnail(quint64 id, const QPixmap &thumbnail);
    void setFailure(quint64 id, const QString &message);
    // The file is gone (its thumbnail is dropped), or back and about to be decoded again.
    void setMissing(int row, bool missing);

private:
    int RowOf(quint64 id) const;
    void Reindex();

    QList<TStripSlot> fSlots;
    QHash<quint64, int> fRows; // id -> row
    quint64 fNextId = 1;
};
