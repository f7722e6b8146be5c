/*
 * Checks the two pure helpers behind the main window's state: UpdateActions, which turns a
 * TMainState snapshot into command flags and a status text, and SaveChangesName. Each row of the
 * table gives a state and the flags it should produce. Commands that always move together, such as
 * up and first, share one expected value. The expected status text is rebuilt from the row's
 * string id and an argument taken from the same state.
 */
#include "uLangIds.h"
#include "uMainState.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a name for the failure trace, the state handed to UpdateActions, the
// expected flags, and the string id the status text must be formatted from.
struct TCase {
    const char *name;
    TMainState state;
    // remove, up/first, down/last, export, build/clear/selectAll, closeProject, zoomOut, clearModified
    bool remove, upFirst, downLast, exportProject, filled, closeProject, zoomOut, clearModified;
    // Also chooses the status argument below: a path, a selected count or a picture count.
    int statusId;
};

} // namespace

TEST(MainState, UpdateActionsFollowsTheStripTheSelectionAndTheProjectFile)
{
    // In the rows, remove follows a non-empty selection, and up/first is off once row 0 is
    // selected. Down/last is off once the last row (count - 1) is selected. Export needs both the
    // file flag and pictures, and close follows the file flag alone. Clear-modified is on only
    // with no pictures. Zoom-out is off at zoom 0 and when the zoom equals the sixth value.
    const TCase cases[] = {
        {"start: empty, no file", {0, {}, {}, false, 100}, false, false, false, false, false, false, true, true,
         lang::lsStatusPictureCount},
        {"empty strip of a saved project", {0, {}, {}, true, 100}, false, false, false, false, false, true, true, true,
         lang::lsStatusPictureCount},
        {"pictures, nothing selected, never saved", {5, {}, {}, false, 100}, false, false, false, false, true, false, true,
         false, lang::lsStatusPictureCount},
        {"first and last of five", {5, {0, 4}, {}, true, 100}, true, false, false, true, true, true, true, false,
         lang::lsStatusSelectedCount},
        {"only the first", {5, {0}, QStringLiteral("/p/a.png"), true, 100}, true, false, true, true, true, true, true, false,
         lang::lsStatusSelectedPicture},
        {"only the last", {5, {4}, QStringLiteral("/p/e.png"), false, 100}, true, true, false, false, true, false, true,
         false, lang::lsStatusSelectedPicture},
        {"two in the middle", {5, {1, 2}, {}, false, 100}, true, true, true, false, true, false, true, false,
         lang::lsStatusSelectedCount},
        {"the only picture", {1, {0}, QStringLiteral("/p/a.png"), false, 100}, true, false, false, false, true, false,
         true, false, lang::lsStatusSelectedPicture},
        {"zoom at zero", {1, {}, {}, false, 0}, false, false, false, false, true, false, false, false,
         lang::lsStatusPictureCount},
        {"zoom where the whole picture shows", {1, {}, {}, false, 23, 23}, false, false, false, false, true, false,
         false, false, lang::lsStatusPictureCount},
    };
    for (const TCase &c : cases) {
        // A failing expectation reports the row's name, so one run shows every row that went
        // wrong.
        SCOPED_TRACE(c.name);
        const TActionStates a = UpdateActions(c.state);
        EXPECT_EQ(a.remove, c.remove);
        EXPECT_EQ(a.moveUp, c.upFirst);
        EXPECT_EQ(a.moveFirst, c.upFirst);
        EXPECT_EQ(a.moveDown, c.downLast);
        EXPECT_EQ(a.moveLast, c.downLast);
        EXPECT_EQ(a.exportProject, c.exportProject);
        EXPECT_EQ(a.build, c.filled);
        EXPECT_EQ(a.clear, c.filled);
        EXPECT_EQ(a.selectAll, c.filled);
        EXPECT_EQ(a.closeProject, c.closeProject);
        EXPECT_EQ(a.zoomOut, c.zoomOut);
        EXPECT_EQ(a.clearModified, c.clearModified);
        // Example: "two in the middle" expects lsStatusSelectedCount, so the argument is 2, the
        // size of {1, 2}; "only the last" formats its path, "/p/e.png".
        const QVariant argument = c.statusId == lang::lsStatusSelectedPicture ? QVariant(c.state.selectedPath)
                                  : c.statusId == lang::lsStatusSelectedCount ? QVariant(int(c.state.selected.size()))
                                                                              : QVariant(c.state.count);
        EXPECT_EQ(a.statusText, LangFormat(c.statusId, {argument}));
    }
}

// The question names the project as the title does, whatever its file is called.
TEST(MainState, SaveChangesNamesTheApplicationOrANewApplication)
{
    // Both an empty name and one made only of spaces fall back to the default name; any other name
    // comes back unchanged.
    EXPECT_EQ(SaveChangesName(QString()), QStringLiteral("New application"));
    EXPECT_EQ(SaveChangesName(QStringLiteral("   ")), QStringLiteral("New application"));
    EXPECT_EQ(SaveChangesName(QStringLiteral("Thirty Photos")), QStringLiteral("Thirty Photos"));
}
