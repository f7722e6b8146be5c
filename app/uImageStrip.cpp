/*
 * Shows the project's pictures as a vertical list of thumbnails. It combines a QListView, a
 * TStripModel that holds one slot per picture, and a TThumbnailLoader that decodes thumbnails in
 * the background and answers by slot id. Any selection the program sets is wrapped in fQuiet, so
 * only changes made by the user raise currentPictureChanged and selectionChanged. Mouse clicks are
 * reported only after the button is released (tracked by fMousePressed). fReported stops the same
 * current picture from being reported twice.
 */
#include "uImageStrip.h"

#include "AppUtils.h"
#include "uLangIds.h"
#include "uStripDelegate.h"
#include "uStripModel.h"
#include "uThumbnailLoader.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

TImageStrip::TImageStrip(QWidget *parent)
    : QWidget(parent), fView(new QListView(this)), fModel(new TStripModel(this)),
      // Decoded for the sharpest screen the program may be shown on.
      fPixelRatio(qGuiApp->devicePixelRatio())
{
    // The loader's target size is the delegate's picture box in device pixels. For example, a
    // pixel ratio of 2 doubles both sides of the box.
    fLoader = new TThumbnailLoader(TStripDelegate::PictureBox() * fPixelRatio, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fView);
    // Giving the strip focus gives it to the list, so the list's keyboard handling applies.
    setFocusProxy(fView);

    fView->setModel(fModel);
    fView->setItemDelegate(new TStripDelegate(fView));
    fView->setViewMode(QListView::ListMode);
    fView->setFlow(QListView::TopToBottom);
    fView->setMovement(QListView::Static);
    fView->setUniformItemSizes(true);
    fView->setSpacing(4);
    fView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fView->setFrameShape(QFrame::NoFrame);
    QPalette palette = fView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    fView->setPalette(palette);
    // The popup menu is the window's: set on the strip, it serves the whole list.
    fView->setContextMenuPolicy(Qt::NoContextMenu);
    // Key presses reach the view itself, but mouse presses and releases reach its viewport, so
    // both need the filter.
    fView->installEventFilter(this);
    fView->viewport()->installEventFilter(this);

    // Keyboard navigation changes the current index, which is judged here as well as through the
    // selection.
    connect(fView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TImageStrip::ReportCurrent);
    connect(fView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (fQuiet)
            return;
        ReportCurrent();
        emit selectionChanged();
    });
    // What to do first, over the empty list.
    fEmptyHint = new QLabel(fView->viewport());
    fEmptyHint->setObjectName(QStringLiteral("lblEmptyHint"));
    fEmptyHint->setAlignment(Qt::AlignCenter);
    fEmptyHint->setWordWrap(true);
    fEmptyHint->setMargin(12);
    // The hint lies over the list's viewport, so it must let clicks and drops pass through to the
    // list.
    fEmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette hintPalette = fEmptyHint->palette();
    hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::PlaceholderText));
    fEmptyHint->setPalette(hintPalette);
    auto *hintLayout = new QVBoxLayout(fView->viewport());
    hintLayout->addWidget(fEmptyHint);
    connect(fModel, &QAbstractItemModel::rowsInserted, this, &TImageStrip::ShowEmptyHint);
    connect(fModel, &QAbstractItemModel::rowsRemoved, this, &TImageStrip::ShowEmptyHint);
    connect(fModel, &QAbstractItemModel::modelReset, this, &TImageStrip::ShowEmptyHint);
    // The hint follows the row count. This first call sets it for the empty model before any rows
    // arrive.
    ShowEmptyHint();

    connect(fLoader, &TThumbnailLoader::decoded, this, &TImageStrip::OnDecoded);
    // A failed decode goes straight to the model by slot id, with no work needed in the strip.
    connect(fLoader, &TThumbnailLoader::failed, fModel, &TStripModel::setFailure);
    connect(fLoader, &TThumbnailLoader::progress, this, &TImageStrip::thumbnailProgress);
    connect(fLoader, &TThumbnailLoader::idle, this, &TImageStrip::thumbnailsIdle);
}

void TImageStrip::appendPictures(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QList<TStripSlot> entries;
    entries.reserve(paths.size());
    for (const QString &path : paths) {
        TStripSlot slot;
        slot.path = path;
        slot.caption = ExtractFileTitle(path);
        entries << slot;
    }
    // The new slots take rows first to first + n − 1, because the ids come back in the same order
    // as the entries. For example, 3 paths added to 5 pictures give rows 5, 6 and 7, and ids[2]
    // belongs to row 7.
    const int first = count();
    const QList<quint64> ids = fModel->append(entries);
    // The strip shows the end of the list now, so the last pictures are decoded first.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        // A missing file gets no decode request and shows as missing straight away.
        if (QFileInfo::exists(paths[i]))
            fLoader->request(ids[i], paths[i]);
        else
            fModel->setMissing(first + int(i), true);
    }
    const int last = count() - 1;
    // The selection is set quietly, so nothing is reported here, and the caller decides what the
    // preview shows.
    Select({last}, last);
    fView->scrollTo(fModel->index(last));
}

void TImageStrip::checkFiles()
{
    for (int row = 0; row < count(); ++row) {
        const TStripSlot &slot = fModel->slotAt(row);
        const bool missing = !QFileInfo::exists(slot.path);
        // Only slots whose missing mark disagrees with the disk are touched. A loaded or failed
        // slot whose file still exists is left alone.
        if (missing == (slot.state == TThumbState::tsMissing))
            continue;
        // The pending decode is cancelled before the slot is marked, so a file that has
        // disappeared is not decoded.
        if (missing)
            fLoader->cancel({slot.id});
        fModel->setMissing(row, missing);
        // A returning file is decoded again from scratch, because its old thumbnail may be out of
        // date.
        if (!missing)
            fLoader->request(slot.id, slot.path);
    }
}

bool TImageStrip::isMissing(int row) const { return fModel->slotAt(row).state == TThumbState::tsMissing; }

void TImageStrip::ShowEmptyHint()
{
    fEmptyHint->setText(LangText(lang::lsStripEmptyHint));
    fEmptyHint->setVisible(count() == 0);
}

int TImageStrip::count() const { return fModel->rowCount(); }

QStringList TImageStrip::paths() const
{
    QStringList paths;
    for (int row = 0; row < count(); ++row)
        paths << fModel->slotAt(row).path;
    return paths;
}

QString TImageStrip::caption(int row) const
{
    // Unlike thumbnailState, this accepts any row and gives an empty caption outside the range.
    return row >= 0 && row < count() ? fModel->slotAt(row).caption : QString();
}

TThumbState TImageStrip::thumbnailState(int row) const { return fModel->slotAt(row).state; }

QList<int> TImageStrip::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = fView->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    // The selection model lists rows in the order they were selected, so they are sorted into
    // strip order for callers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TImageStrip::currentRow() const
{
    const QModelIndex current = fView->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString TImageStrip::currentPath() const
{
    const int row = currentRow();
    return row < 0 ? QString() : fModel->slotAt(row).path;
}

void TImageStrip::selectAll()
{
    // This is a program change: the caller updates the actions itself instead of waiting for
    // selectionChanged.
    const QScopedValueRollback<bool> quiet(fQuiet, true);
    fView->selectAll();
}

void TImageStrip::selectRow(int row)
{
    Select({row}, row);
    fView->scrollTo(fModel->index(row));
}

void TImageStrip::removeRows(const QList<int> &rows)
{
    const QScopedValueRollback<bool> quiet(fQuiet, true);
    // The model returns the ids of the slots it removed, and those ids are the exact pending
    // decodes to drop.
    fLoader->cancel(fModel->remove(rows));
}

void TImageStrip::clearAll()
{
    const QScopedValueRollback<bool> quiet(fQuiet, true);
    // Pending work is dropped while the ids are still known, before the model forgets every slot.
    fLoader->cancelAll();
    fModel->clear();
}

void TImageStrip::moveSelected(TMoveKind kind)
{
    // MoveSelection gives the new row order and the new rows of the moved pictures. An empty
    // result means nothing could move, for example moving the first row up.
    const TMoveResult moved = MoveSelection(count(), selectedRows(), kind);
    if (moved.selected.isEmpty())
        return;
    // The current picture travels with its slot.
    fModel->reorder(moved.order);
    Select(moved.selected, currentRow());
    const bool upwards = kind == TMoveKind::mkUp || kind == TMoveKind::mkFirst;
    // The view scrolls to the edge the block is moving towards, so the moved pictures stay in
    // sight.
    fView->scrollTo(fModel->index(upwards ? moved.selected.first() : moved.selected.last()));
}

void TImageStrip::Select(const QList<int> &rows, int current)
{
    const QScopedValueRollback<bool> quiet(fQuiet, true);
    QItemSelection selection;
    for (const int row : rows)
        selection.merge(QItemSelection(fModel->index(row), fModel->index(row)), QItemSelectionModel::Select);
    QItemSelectionModel *model = fView->selectionModel();
    // The current index is set with NoUpdate, so it does not disturb the selection that
    // ClearAndSelect then replaces.
    model->setCurrentIndex(fModel->index(current), QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    // This records the picture the program chose, so the next ReportCurrent does not report it as
    // the user's choice.
    fReported = model->currentIndex();
}

// Reports a picture the user made current once it is selected too: a click that only takes a
// picture out of the selection reports nothing. The mouse makes a picture current on the press
// but may change the selection up to the release, so a click is judged after its release.
void TImageStrip::ReportCurrent()
{
    const QModelIndex current = fView->selectionModel()->currentIndex();
    // Nothing is reported for program changes, while a button is held, with no current item, for
    // the picture already reported, or for a current item that is not selected.
    if (fQuiet || fMousePressed || !current.isValid() || fReported == current ||
        !fView->selectionModel()->isSelected(current))
        return;
    fReported = current;
    emit currentPictureChanged(fModel->slotAt(current.row()).path);
}

void TImageStrip::OnDecoded(quint64 id, const QImage &image)
{
    QPixmap thumbnail = QPixmap::fromImage(image);
    // The pixmap is marked with the screen's ratio, so the delegate draws it at logical size. For
    // example, a 200-pixel image at ratio 2 covers 100 logical pixels.
    thumbnail.setDevicePixelRatio(fPixelRatio);
    fModel->setThumbnail(id, thumbnail);
}

bool TImageStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fView->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            fMousePressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::ContextMenu) {
            // A popup menu takes the release away from the list.
            fMousePressed = false;
            // The call is queued because the filter runs before the viewport handles the release.
            // The queued call runs only once the view has finished changing the selection.
            QMetaObject::invokeMethod(this, &TImageStrip::ReportCurrent, Qt::QueuedConnection);
        }
    }
    if (watched == fView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is ignored, so the Delete key on the number pad also counts.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
            emit selectAllKey();
            // The key is consumed, so the view's own Ctrl+A does not run. The window decides
            // through its action whether selecting all is allowed.
            return true;
        }
        if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            emit deleteKey();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
