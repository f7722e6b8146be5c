#pragma once

// The picture strip: one thumbnail per picture of the project, in the project's order. Its
// ordered list is the project's one list of pictures. Pictures enter at once; their thumbnails
// are decoded in the background.

#include "uStripMoves.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

class QImage;
class QLabel;
class QListView;
class TStripModel;
class TThumbnailLoader;
enum class TThumbState;

class TImageStrip : public QWidget {
    Q_OBJECT
public:
    explicit TImageStrip(QWidget *parent = nullptr);

    // Appends a slot for each path and queues the thumbnails; a path without a file is marked
    // missing. The last appended becomes the only selected and current one.
    void appendPictures(const QStringList &paths);
    // Marks the pictures whose files are gone and decodes again those that are back. Looks only
    // at whether each file exists, so it is cheap enough for every return to the window.
    void checkFiles();
    bool isMissing(int row) const;

    int count() const;
    QStringList paths() const;           // in strip order
    QString caption(int row) const;
    TThumbState thumbnailState(int row) const; // row in range
    QList<int> selectedRows() const;     // ascending
    int currentRow() const;              // -1 when none
    QString currentPath() const;         // empty when none

    void selectAll();
    void selectRow(int row); // the only selected and current one
    // Removes the slots and drops their pending thumbnails.
    void removeRows(const QList<int> &rows);
    void clearAll();
    // Moves the selected pictures; they stay selected at their new places.
    void moveSelected(TMoveKind kind);

signals:
    // The user made the picture at `path` current and selected, by mouse (judged once the
    // button is released) or keyboard.
    void currentPictureChanged(const QString &path);
    // The user changed the selection (the strip's own functions do not report theirs).
    void selectionChanged();
    void thumbnailProgress(int done, int total);
    void thumbnailsIdle();
    void selectAllKey();  // Ctrl+A
    void deleteKey();     // Delete

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowEmptyHint();
    void Select(const QList<int> &rows, int current);
    void ReportCurrent();
    void OnDecoded(quint64 id, const QImage &image);

    QListView *fView;
    QLabel *fEmptyHint;
    TStripModel *fModel;
    TThumbnailLoader *fLoader;
    qreal fPixelRatio;
    bool fQuiet = false;             // the program, not the user, changes the selection
    bool fMousePressed = false;
    QPersistentModelIndex fReported; // the current picture last reported or set by the program
};
