/*
 * Keeps the strip's slots in fSlots, and in fRows a map from each slot's id to its row. Thumbnail
 * results are addressed by id, so they still find their slot after moves and removals. Every
 * change that shifts rows rebuilds fRows through Reindex. append, remove and clear return the
 * affected ids, so callers can match or drop work still pending for them.
 */
#include "uStripModel.h"

#include "uLangIds.h"

#include <algorithm>

int TStripModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fSlots.size());
}

QVariant TStripModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one from another model, gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TStripSlot &slot = fSlots[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return slot.caption;
    case Qt::ToolTipRole:
        return slot.failure.isEmpty() ? slot.path : slot.failure;
    case rlState:
        return int(slot.state);
    case rlThumbnail:
        return slot.thumbnail;
    case rlPath:
        return slot.path;
    default:
        return {};
    }
}

QList<quint64> TStripModel::append(const QList<TStripSlot> &entries)
{
    QList<quint64> ids;
    if (entries.isEmpty())
        return ids;
    // Adding 2 entries to 3 slots announces rows 3 to 4.
    const int first = int(fSlots.size());
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    // Each slot is copied so it can take a fresh id. fNextId is never reset, not even by clear, so
    // an id is not reused in this model.
    for (TStripSlot slot : entries) {
        slot.id = fNextId++;
        fRows.insert(slot.id, int(fSlots.size()));
        ids << slot.id;
        fSlots << std::move(slot);
    }
    endInsertRows();
    return ids;
}

QList<quint64> TStripModel::remove(QList<int> rows)
{
    // Out-of-range rows are dropped. Sorting in descending order lets unique remove duplicates and
    // lets the loop work from the bottom up.
    rows.removeIf([this](int row) { return row < 0 || row >= fSlots.size(); });
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<quint64> ids;
    // From the bottom up, one signal per run of neighbouring rows.
    for (qsizetype i = 0; i < rows.size();) {
        const int last = rows[i];
        int first = last;
        while (++i < rows.size() && rows[i] == first - 1)
            first = rows[i];
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row)
            ids << fSlots[row].id;
        fSlots.remove(first, last - first + 1);
        endRemoveRows();
    }
    Reindex();
    return ids;
}

QList<quint64> TStripModel::clear()
{
    QList<quint64> ids;
    for (const TStripSlot &slot : std::as_const(fSlots))
        ids << slot.id;
    // A reset replaces row removals because every slot goes; the ids are collected first.
    beginResetModel();
    fSlots.clear();
    fRows.clear();
    endResetModel();
    return ids;
}

void TStripModel::reorder(const QList<int> &order)
{
    // order must name each current row exactly once.
    Q_ASSERT(order.size() == fSlots.size());
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> newRowOf(order.size());
    QList<TStripSlot> entries;
    entries.reserve(order.size());
    for (int row = 0; row < order.size(); ++row) {
        // newRowOf is the inverse of order: order [2,0,1] gives newRowOf[2]=0, newRowOf[0]=1 and
        // newRowOf[1]=2.
        newRowOf[order[row]] = row;
        entries << std::move(fSlots[order[row]]);
    }
    fSlots = std::move(entries);
    // Persistent indexes still carry old rows here, and are moved to the new rows before
    // layoutChanged.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newRowOf[index.row()]);
    changePersistentIndexList(before, after);
    Reindex();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TStripModel::setThumbnail(quint64 id, const QPixmap &thumbnail)
{
    // An id no longer in the model is ignored, for example when a slot was removed while its
    // picture was decoding.
    const int row = RowOf(id);
    if (row < 0)
        return;
    fSlots[row].state = TThumbState::tsShown;
    fSlots[row].thumbnail = thumbnail;
    emit dataChanged(index(row), index(row), {rlState, rlThumbnail});
}

void TStripModel::setFailure(quint64 id, const QString &message)
{
    const int row = RowOf(id);
    if (row < 0)
        return;
    fSlots[row].state = TThumbState::tsFailed;
    fSlots[row].failure = message;
    emit dataChanged(index(row), index(row), {rlState, Qt::ToolTipRole});
}

// Unlike the id-based setters, this takes a row. It clears the thumbnail in both cases, so a
// returning file shows as loading until it is decoded again.
void TStripModel::setMissing(int row, bool missing)
{
    TStripSlot &slot = fSlots[row];
    slot.state = missing ? TThumbState::tsMissing : TThumbState::tsLoading;
    slot.thumbnail = {};
    slot.failure = missing ? LangFormat(lang::lsPictureFileMissing, {slot.path}) : QString();
    emit dataChanged(index(row), index(row), {rlState, rlThumbnail, Qt::ToolTipRole});
}

// -1 marks an id with no slot.
int TStripModel::RowOf(quint64 id) const { return fRows.value(id, -1); }

void TStripModel::Reindex()
{
    fRows.clear();
    for (int row = 0; row < fSlots.size(); ++row)
        fRows.insert(fSlots[row].id, row);
}
