#pragma once

// The main window's command set: every action with its caption, shortcut and hint, and the
// menus, toolbar and popups that show them.

#include <QAction>
#include <QIcon>

class QMainWindow;
class QMenu;
class QToolButton;

struct TMainActions {
    QAction *actAddImageFiles, *actAddImageFolder;
    QAction *actCloseProject, *actRenameProject, *actLoadProject, *actSaveProject, *actSaveProjectAs;
    QAction *actImportProject, *actExportProject, *actExit;
    QAction *actSelectAll, *actMovefirst, *actMoveup, *actMovedown, *actMovelast, *actRemove, *actClear;
    QAction *actBuild, *actSetAndroidSdk, *actInterface, *actHelp, *actAbout, *actContact;
    QAction *actFitWidth, *actFitHeight, *actReduction, *actZoomout, *actZoomin;
    QAction *mniZoombycrop, *mniMovebyhand; // check marks of the preview's mouse mode
};

// Creates the actions as children of `owner`, named as above so that translation files and
// tests find them.
TMainActions CreateMainActions(QObject *owner);

struct TMainMenus {
    QMenu *pmAddImages, *pmImageList, *pmZoom;
    QMenu *mnuRecent;            // File > recent projects, filled by the window
    QToolButton *btnAddImages;   // "Add images" with its drop-down arrow
};

// The program's own icon: the desktop theme's, else the one that comes with the program.
QIcon ProgramIcon();

// Builds the main menu, the top toolbar and the three popups of `window`.
TMainMenus BuildMainMenus(QMainWindow *window, const TMainActions &actions);
