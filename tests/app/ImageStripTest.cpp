/*
 * Drives a shown TImageStrip through its public methods and through simulated clicks and keys,
 * then checks rows, selection, thumbnail states and which signals fired. The fixture shows the
 * strip and finds its inner QListView for clicks, row positions and screen grabs. Spies record the
 * current-picture, selection, progress and idle signals. Thumbnails finish later, so the tests
 * wait for a new idle signal before checking states. TearDown clears the strip between tests, and
 * the last test checks the folder-listing functions on their own.
 */
#include "StripTestSupport.h"
#include "uImageSource.h"
#include "uImageStrip.h"
#include "uLangIds.h"
#include "uStripModel.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>

using namespace testsupport;

namespace {

class ImageStrip : public testing::Test {
protected:
    // Captions, tooltips and the empty-strip hint are compared with LangText and LangFormat, so
    // the program's language must be loaded first.
    static void SetUpTestSuite() { LoadProgramLanguage(); }
    void SetUp() override
    {
        // Centre() and the grabs need the rows laid out in a shown and exposed window.
        fStrip.resize(180, 900);
        fStrip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fStrip));
        fView = fStrip.findChild<QListView *>();
        ASSERT_NE(fView, nullptr);
    }
    void TearDown() override { fStrip.clearAll(); }

    QStringList Pictures(int count)
    {
        // Colours cycle by index: red, green, blue. Pictures 0 and 3 are therefore red, and the
        // missing-file test relies on p[0] being red.
        static const QRgb colours[] = {qRgb(220, 0, 0), qRgb(0, 180, 0), qRgb(0, 0, 220)};
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << WritePicture(fFolder, QStringLiteral("p%1.png").arg(i), 120, 80, colours[i % 3]);
        return paths;
    }
    bool WaitIdle()
    {
        // Only an idle signal emitted after this call counts, so an earlier idle left over from a
        // previous step does not end the wait.
        const qsizetype before = fIdle.count();
        return WaitUntil([&] { return fIdle.count() > before; });
    }
    QPoint Centre(int row) const { return fView->visualRect(fView->model()->index(row, 0)).center(); }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(fView->viewport(), Qt::LeftButton, modifiers, Centre(row));
        QCoreApplication::processEvents(); // a click is judged after its release
    }

    TempFolder fFolder;
    TImageStrip fStrip;
    QListView *fView = nullptr;
    // The spies are declared after fStrip, so the strip already exists when they connect to it.
    QSignalSpy fCurrent{&fStrip, &TImageStrip::currentPictureChanged};
    QSignalSpy fSelection{&fStrip, &TImageStrip::selectionChanged};
    QSignalSpy fProgress{&fStrip, &TImageStrip::thumbnailProgress};
    QSignalSpy fIdle{&fStrip, &TImageStrip::thumbnailsIdle};
};

TEST_F(ImageStrip, AppendedPicturesEnterAtOnceAndTheLastIsSelected)
{
    const QStringList paths = Pictures(3);
    fStrip.appendPictures(paths);

    ASSERT_EQ(fStrip.count(), 3);
    EXPECT_EQ(fStrip.paths(), paths);
    EXPECT_EQ(fStrip.selectedRows(), QList<int>{2});
    EXPECT_EQ(fStrip.currentRow(), 2);
    EXPECT_EQ(fStrip.currentPath(), paths[2]);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(fStrip.caption(row), QStringLiteral("p%1").arg(row));
    // The window shows the added picture itself; only the user's choices are reported.
    EXPECT_EQ(fCurrent.count(), 0);
    EXPECT_EQ(fSelection.count(), 0);

    // The second call adds p3 and p4. Selection moves to the new last row, and progress counts all
    // five pictures.
    fStrip.appendPictures(Pictures(5).mid(3));
    EXPECT_EQ(fStrip.selectedRows(), QList<int>{4});
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(fProgress.last(), (QList<QVariant>{5, 5}));
}

TEST_F(ImageStrip, PictureThatCannotBeDecodedKeepsItsSlotWithAMark)
{
    const QString good = WritePicture(fFolder, "good.png", 300, 200, qRgb(220, 0, 0));
    const QString broken = fFolder.write("broken.jpg", "this is no picture");
    const QString missing = fFolder.file("missing.gif");
    fStrip.appendPictures({good, broken, missing});
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(fStrip.paths(), (QStringList{good, broken, missing}));
    EXPECT_EQ(fStrip.thumbnailState(0), TThumbState::tsShown);
    EXPECT_EQ(fStrip.thumbnailState(1), TThumbState::tsFailed);
    // An unreadable file and an absent file get different states. Both keep their path and their
    // caption.
    EXPECT_EQ(fStrip.thumbnailState(2), TThumbState::tsMissing) << "a file that is gone has a mark of its own";
    EXPECT_EQ(fStrip.caption(1), QStringLiteral("broken"));
    EXPECT_EQ(fStrip.paths()[1], broken);

    // The picture fills the middle of its box; the failed slot shows grey there, not white.
    const QImage shown = fView->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(Centre(0))), QColor(220, 0, 0));
    // The point lies 30 pixels up and left of the slot's centre. Equal red and blue, with red
    // below 230, means a grey that is not white.
    const QColor mark(shown.pixel(Centre(1) - QPoint(30, 30)));
    EXPECT_EQ(mark.red(), mark.blue());
    EXPECT_LT(mark.red(), 230);
}

// Files moved or deleted behind the program's back are marked, and shown again once they are back.
TEST_F(ImageStrip, APictureWhoseFileIsGoneIsMarkedUntilItIsBack)
{
    const QStringList p = Pictures(2);
    const QString absent = fFolder.file(QStringLiteral("absent.png"));
    fStrip.appendPictures({p[0], absent, p[1]});
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(fStrip.isMissing(1));
    EXPECT_EQ(fView->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
              LangFormat(lang::lsPictureFileMissing, {absent}));

    // Renaming p[0] onto the absent path swaps which rows have a file. Row 0 becomes missing and
    // row 1 starts loading. Row 2 keeps its thumbnail.
    QFile::rename(p[0], absent);
    fStrip.checkFiles();
    EXPECT_TRUE(fStrip.isMissing(0));
    EXPECT_EQ(fStrip.thumbnailState(1), TThumbState::tsLoading);
    EXPECT_EQ(fStrip.thumbnailState(2), TThumbState::tsShown) << "a picture still there is not read again";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(fStrip.thumbnailState(1), TThumbState::tsShown);
    const QImage shown = fView->viewport()->grab().toImage();
    // Row 1 now reads the file that was p[0], which is red.
    EXPECT_EQ(QColor(shown.pixel(Centre(1))), QColor(220, 0, 0)) << "the picture now at that place";
}

TEST_F(ImageStrip, AnEmptyStripSaysWhatToDoFirst)
{
    // The hint is a child of the list's viewport. It shows only while the strip has no rows.
    auto *hint = fView->viewport()->findChild<QLabel *>(QStringLiteral("lblEmptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), LangText(lang::lsStripEmptyHint));
    fStrip.appendPictures(Pictures(1));
    EXPECT_FALSE(hint->isVisible());
    fStrip.removeRows({0});
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(ImageStrip, MovesKeepTheSelectionAndTheCurrentPicture)
{
    const QStringList p = Pictures(5);
    fStrip.appendPictures(p);
    // A click selects row 1, and Ctrl-click adds row 3. Row 3, the last one clicked, is the
    // current picture.
    Click(1);
    Click(3, Qt::ControlModifier);
    ASSERT_EQ(fStrip.selectedRows(), (QList<int>{1, 3}));

    // Each selected picture moves one place up, past its unselected neighbour. The selection
    // follows the moved pictures.
    fStrip.moveSelected(TMoveKind::mkFirst);
    EXPECT_EQ(fStrip.paths(), (QStringList{p[1], p[0], p[3], p[2], p[4]}));
    EXPECT_EQ(fStrip.selectedRows(), (QList<int>{0, 2}));

    // From the order above, each selected picture moves one place down. The current picture stays
    // p[3].
    fStrip.moveSelected(TMoveKind::mkLast);
    EXPECT_EQ(fStrip.paths(), (QStringList{p[0], p[2], p[1], p[4], p[3]}));
    EXPECT_EQ(fStrip.selectedRows(), (QList<int>{2, 4}));
    EXPECT_EQ(fStrip.currentPath(), p[3]);
}

TEST_F(ImageStrip, ReportsThePicturesTheUserPicks)
{
    const QStringList p = Pictures(3);
    fStrip.appendPictures(p);
    fView->setFocus();

    Click(0);
    ASSERT_EQ(fCurrent.count(), 1);
    EXPECT_EQ(fCurrent.last().at(0).toString(), p[0]);
    EXPECT_GE(fSelection.count(), 1);

    // Arrow keys report the new current picture just as clicks do.
    QTest::keyClick(fView, Qt::Key_Down);
    ASSERT_EQ(fCurrent.count(), 2);
    EXPECT_EQ(fCurrent.last().at(0).toString(), p[1]);

    Click(2, Qt::ControlModifier);
    ASSERT_EQ(fCurrent.count(), 3);
    EXPECT_EQ(fCurrent.last().at(0).toString(), p[2]);

    // Taking a picture out of the selection picks nothing, though it becomes current.
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(fStrip.selectedRows(), QList<int>{2});
    EXPECT_EQ(fStrip.currentRow(), 1);
    EXPECT_EQ(fCurrent.count(), 3);
}

TEST_F(ImageStrip, SelectAllAndDeleteKeysAreLeftToTheWindow)
{
    fStrip.appendPictures(Pictures(3));
    fView->setFocus();
    QSignalSpy selectAll(&fStrip, &TImageStrip::selectAllKey);
    QSignalSpy remove(&fStrip, &TImageStrip::deleteKey);
    // The expected counts add up across the cases. Only Ctrl+A raises selectAllKey, and only plain
    // Delete raises deleteKey. No case changes the rows or the selection, which stays on the last
    // appended row.
    struct TCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selectAllCount, deleteCount;
    };
    const TCase cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 1, 0},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
        {Qt::Key_Delete, Qt::NoModifier, 1, 1},
        {Qt::Key_Delete, Qt::ShiftModifier, 1, 1},
        {Qt::Key_Delete, Qt::ControlModifier, 1, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " with " << c.modifiers.toInt());
        QTest::keyClick(fView, c.key, c.modifiers);
        EXPECT_EQ(selectAll.count(), c.selectAllCount);
        EXPECT_EQ(remove.count(), c.deleteCount);
        EXPECT_EQ(fStrip.count(), 3);
        EXPECT_EQ(fStrip.selectedRows(), QList<int>{2});
    }
    fStrip.selectAll();
    EXPECT_EQ(fStrip.selectedRows(), (QList<int>{0, 1, 2}));
}

TEST_F(ImageStrip, RemovingAndClearingDropPendingThumbnails)
{
    // The 28 rows are removed right after appending, before their thumbnails load. Their pending
    // work is dropped, so progress ends at 2 of 2.
    const QStringList p = Pictures(30);
    fStrip.appendPictures(p);
    QList<int> gone;
    for (int row = 0; row < 28; ++row)
        gone << row;
    fStrip.removeRows(gone);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(fStrip.paths(), p.mid(28));
    EXPECT_EQ(fProgress.last(), (QList<QVariant>{2, 2}));
    EXPECT_EQ(fStrip.thumbnailState(0), TThumbState::tsShown);
    EXPECT_EQ(fStrip.thumbnailState(1), TThumbState::tsShown);

    fStrip.appendPictures(p);
    // Clearing straight after an append ends at 0 of 0. A later append starts counting again from
    // its own count.
    fStrip.clearAll();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(fStrip.count(), 0);
    EXPECT_EQ(fProgress.last(), (QList<QVariant>{0, 0}));
    EXPECT_EQ(fStrip.currentRow(), -1);
    EXPECT_TRUE(fStrip.currentPath().isEmpty());

    fStrip.appendPictures(p.mid(0, 1));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(fProgress.last(), (QList<QVariant>{1, 1}));
    EXPECT_EQ(fStrip.thumbnailState(0), TThumbState::tsShown);
}

TEST_F(ImageStrip, TheWindowsPopupServesTheThumbnails)
{
    fStrip.appendPictures(Pictures(2));
    // With the custom policy, a context-menu event on the list's viewport is reported by the
    // strip's own signal. Its position is mapped into the strip's coordinates.
    fStrip.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(&fStrip, &TImageStrip::customContextMenuRequested);
    QContextMenuEvent event(QContextMenuEvent::Mouse, Centre(0), fView->viewport()->mapToGlobal(Centre(0)));
    QCoreApplication::sendEvent(fView->viewport(), &event);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toPoint(), fView->viewport()->mapTo(&fStrip, Centre(0)));
}

// Cameras and other systems write upper-case or capitalised extensions.
TEST(FolderIntake, TakesPictureNamesInEveryCase)
{
    TempFolder folder;
    // Extensions are matched in any letter case, and the .TXT file is left out. The folder listing
    // and the dropped-folder intake give the same list in name order.
    for (const char *name : {"1 BEACH.JPG", "2 hill.Jpeg", "3 sky.PNG", "4 cat.GIF", "5 notes.TXT"})
        folder.write(QString::fromLatin1(name), "x");
    const QStringList expected = {folder.file(QStringLiteral("1 BEACH.JPG")), folder.file(QStringLiteral("2 hill.Jpeg")),
                                  folder.file(QStringLiteral("3 sky.PNG")), folder.file(QStringLiteral("4 cat.GIF"))};
    EXPECT_EQ(ListImageFiles(folder.path()), expected);
    EXPECT_EQ(DroppedImageFiles({folder.path()}), expected);
}

} // namespace
