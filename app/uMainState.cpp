/*
 * Derives enable flags and a status line from a TMainState snapshot, deciding in steps from an
 * empty strip to a selection.
 */
#include "uMainState.h"

#include "uLangIds.h"


TActionStates UpdateActions(const TMainState &state)
{
    TActionStates actions;
    actions.zoomOut = state.zoom > state.zoomOutFloor;
    actions.closeProject = state.hasProjectPath;
    // An empty strip stops here with every picture command off and the modified mark cleared.
    if (state.count == 0) {
        actions.clearModified = true;
        actions.statusText = LangFormat(lang::lsStatusPictureCount, {0});
        return actions;
    }
    actions.exportProject = state.hasProjectPath;
    actions.build = actions.clear = actions.selectAll = true;
    if (state.selected.isEmpty()) {
        actions.statusText = LangFormat(lang::lsStatusPictureCount, {state.count});
        return actions;
    }
    // Relies on `selected` being ascending. Five pictures with rows 0 and 2 selected: moving up
    // and first is off, since row 0 is first, and moving down and last is on, since 2 < 4.
    const int first = state.selected.constFirst();
    const int last = state.selected.constLast();
    actions.remove = true;
    actions.moveUp = actions.moveFirst = first > 0;
    actions.moveDown = actions.moveLast = last < state.count - 1;
    actions.statusText = state.selected.size() == 1
                             ? LangFormat(lang::lsStatusSelectedPicture, {state.selectedPath})
                             : LangFormat(lang::lsStatusSelectedCount, {int(state.selected.size())});
    return actions;
}

QString SaveChangesName(const QString &applicationName)
{
    if (applicationName.trimmed().isEmpty())
        return QStringLiteral("New application");
    return applicationName;
}
