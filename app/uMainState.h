#pragma once

// Which commands the main window offers, computed from plain state so that the rules are
// tested without a window.

#include <QList>
#include <QString>

struct TMainState {
    int count = 0;            // pictures in the strip
    QList<int> selected;      // selected rows, ascending
    QString selectedPath;     // the path of the selected picture when exactly one is selected
    bool hasProjectPath = false;
    double zoom = 100;
    double zoomOutFloor = 0;  // where zooming out stops for the picture shown
};

// The commands UpdateActions decides; the others keep their state.
struct TActionStates {
    bool exportProject = false;
    bool build = false;
    bool clear = false;
    bool selectAll = false;
    bool remove = false;
    bool moveUp = false;
    bool moveFirst = false;
    bool moveDown = false;
    bool moveLast = false;
    bool zoomOut = false;
    bool closeProject = false;
    bool clearModified = false; // an empty strip always reads as not modified
    QString statusText;
};

TActionStates UpdateActions(const TMainState &state);

// The project's name in the save-changes question, as the title shows it: the application's
// name, or "New application" for a blank one.
QString SaveChangesName(const QString &applicationName);
