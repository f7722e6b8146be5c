/*
 * Creates every main-window command from one table, then places those same QAction objects in the
 * menu bar, the three popups and the top toolbar. CreateMainActions must run first: it fills a
 * TMainActions through member pointers, and BuildMainMenus only arranges what that struct already
 * holds and gives some of it titles and icons. A command is one object shown in several places, so
 * enabling, disabling or checking it anywhere changes it everywhere. The two preview mouse-mode
 * items share an exclusive group, so exactly one of them is checked.
 */
#include "uMainCommands.h"

#include <QActionGroup>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// One row per command: `member` says which TMainActions field receives the action, `name` becomes
// its object name, `category` is kept as a dynamic property, and an empty `hint` means no status
// tip and the caption as tooltip.
struct TCommandSpec {
    QAction *TMainActions::*member;
    const char *name;
    const char *category;
    const char *caption;
    QKeySequence shortcut;
    const char *hint;
};

// Each TMainActions field used below needs a row here; a field without one stays null from the
// value-initialized struct, which AddMenu would turn into a separator and the check-mark and icon
// loops would dereference.
const TCommandSpec Commands[] = {
    {&TMainActions::actAddImageFiles, "actAddImageFiles", "images", "Add image files", {}, ""},
    {&TMainActions::actAddImageFolder, "actAddImageFolder", "images", "Add images from folder", {}, ""},
    {&TMainActions::actCloseProject, "actCloseProject", "project", "New project", QKeySequence(QStringLiteral("Ctrl+N")),
     "Close current magazine and create a new application"},
    {&TMainActions::actRenameProject, "actRenameProject", "project", "Rename application", QKeySequence(Qt::Key_F2),
     "Rename current application"},
    {&TMainActions::actLoadProject, "actLoadProject", "project", "Load project", QKeySequence(QStringLiteral("Ctrl+L")),
     "Load application info and images from config file"},
    {&TMainActions::actSaveProject, "actSaveProject", "project", "Save project", QKeySequence(QStringLiteral("Ctrl+S")),
     "Save the info of application and image path into config file"},
    {&TMainActions::actSaveProjectAs, "actSaveProjectAs", "project", "Save project  as...", {},
     "Save the config file of application as..."},
    {&TMainActions::actImportProject, "actImportProject", "project", "Import project", {},
     "Load config and image files from  a file"},
    {&TMainActions::actExportProject, "actExportProject", "project", "Export project", {},
     "Export the config and image files to a  file"},
    {&TMainActions::actExit, "actExit", "", "Exit", QKeySequence(QStringLiteral("Ctrl+Q")), ""},
    {&TMainActions::actSelectAll, "actSelectAll", "images", "Select all", {}, ""},
    {&TMainActions::actMovefirst, "actMovefirst", "images", "Move first", QKeySequence(QStringLiteral("Ctrl+Home")), ""},
    {&TMainActions::actMoveup, "actMoveup", "images", "Move up", QKeySequence(QStringLiteral("Ctrl+Up")), ""},
    {&TMainActions::actMovedown, "actMovedown", "images", "Move down", QKeySequence(QStringLiteral("Ctrl+Down")), ""},
    {&TMainActions::actMovelast, "actMovelast", "images", "Move last", QKeySequence(QStringLiteral("Ctrl+End")), ""},
    {&TMainActions::actRemove, "actRemove", "images", "Remove", {}, ""},
    {&TMainActions::actClear, "actClear", "images", "Clear", {}, ""},
    {&TMainActions::actBuild, "actBuild", "project", "Build", QKeySequence(QStringLiteral("Ctrl+B")),
     "Build as android application"},
    {&TMainActions::actSetAndroidSdk, "actSetAndroidSdk", "project", "Set android sdk path", {}, ""},
    {&TMainActions::actInterface, "actInterface", "", "Interface", {}, ""},
    {&TMainActions::actHelp, "actHelp", "help", "Help", QKeySequence(Qt::Key_F1), "Help"},
    {&TMainActions::actAbout, "actAbout", "help", "About", {}, ""},
    {&TMainActions::actContact, "actContact", "help", "Contact us..", {}, ""},
    {&TMainActions::actFitWidth, "actFitWidth", "preview", "Fit width", {}, ""},
    {&TMainActions::actFitHeight, "actFitHeight", "preview", "Fit height", {}, ""},
    {&TMainActions::actReduction, "actReduction", "preview", "Reduction", {}, ""},
    {&TMainActions::actZoomout, "actZoomout", "preview", "Zoom out", {}, ""},
    {&TMainActions::actZoomin, "actZoomin", "preview", "Zoom in", {}, ""},
    {&TMainActions::mniZoombycrop, "mniZoombycrop", "preview", "Zoom by crop", {}, ""},
    {&TMainActions::mniMovebyhand, "mniMovebyhand", "preview", "Move by hand", {}, ""},
};

// A null entry in `items` becomes a separator, so {a, nullptr, b} gives a, a line, b. The menu is
// a child of `parent`, which owns it.
QMenu *AddMenu(QWidget *parent, const QString &name, const QString &title, const QList<QAction *> &items)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(name);
    for (QAction *item : items) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    return menu;
}

} // namespace

TMainActions CreateMainActions(QObject *owner)
{
    TMainActions actions{};
    for (const TCommandSpec &spec : Commands) {
        // Actions are children of `owner` and live as long as it does.
        auto *action = new QAction(QString::fromUtf8(spec.caption), owner);
        action->setObjectName(QString::fromLatin1(spec.name));
        action->setProperty("category", QString::fromLatin1(spec.category));
        action->setShortcut(spec.shortcut);
        // With an empty hint the tooltip repeats the caption: "Select all" gets the tooltip
        // "Select all" and an empty status tip, while "Build" gets its hint as both.
        action->setToolTip(QString::fromUtf8(*spec.hint ? spec.hint : spec.caption));
        action->setStatusTip(QString::fromUtf8(spec.hint));
        // Stores the action in the field named by the row's member pointer.
        actions.*spec.member = action;
    }
    // A QActionGroup is exclusive by default, so checking one mode item unchecks the other; move
    // by hand is the starting mode, as in the preview.
    auto *mode = new QActionGroup(owner);
    for (QAction *item : {actions.mniZoombycrop, actions.mniMovebyhand}) {
        item->setCheckable(true);
        mode->addAction(item);
    }
    actions.mniMovebyhand->setChecked(true);
    return actions;
}

// The theme's icon is used when the desktop theme has one; otherwise the bundled set, whose six
// sizes let QIcon pick the one closest to the size asked for.
QIcon ProgramIcon()
{
    QIcon bundled;
    for (const int size : {16, 24, 32, 48, 64, 128})
        bundled.addFile(QStringLiteral(":/icons/tessaly-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("tessaly"), bundled);
}

TMainMenus BuildMainMenus(QMainWindow *window, const TMainActions &a)
{
    TMainMenus menus{};
    QMenuBar *bar = window->menuBar();
    QMenu *file = AddMenu(bar, QStringLiteral("mnuFile"), QStringLiteral("&File"),
                          {a.actAddImageFiles, a.actAddImageFolder, nullptr, a.actCloseProject, a.actRenameProject,
                           nullptr, a.actLoadProject});
    // The recent-projects submenu sits between Load and Save and is left empty here.
    menus.mnuRecent = file->addMenu(QStringLiteral("Recent projects"));
    menus.mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    file->addActions({a.actSaveProject, a.actSaveProjectAs});
    file->addSeparator();
    file->addActions({a.actImportProject, a.actExportProject});
    file->addSeparator();
    file->addAction(a.actExit);
    bar->addMenu(file);
    bar->addMenu(AddMenu(bar, QStringLiteral("mnuImage"), QStringLiteral("&Image"),
                         {a.actSelectAll, nullptr, a.actMovefirst, a.actMoveup, a.actMovedown, a.actMovelast, nullptr,
                          a.actRemove, a.actClear}));
    bar->addMenu(AddMenu(bar, QStringLiteral("mnuBuild"), QStringLiteral("&Build"), {a.actBuild, a.actSetAndroidSdk}));
    bar->addMenu(AddMenu(bar, QStringLiteral("mnuHelp"), QStringLiteral("&Help"), {a.actHelp, a.actAbout, a.actContact}));

    // These popups are not in the menu bar and have no title; they are parented to the window,
    // which owns them, and pmAddImages becomes the drop-down of the add-images button.
    menus.pmAddImages = AddMenu(window, QStringLiteral("pmAddImages"), {}, {a.actAddImageFiles, a.actAddImageFolder});
    menus.pmImageList = AddMenu(window, QStringLiteral("pmImageList"), {},
                                {a.actAddImageFiles, a.actAddImageFolder, nullptr, a.actSelectAll, nullptr,
                                 a.actMovefirst, a.actMoveup, a.actMovedown, a.actMovelast, nullptr, a.actRemove,
                                 a.actClear});
    menus.pmZoom = AddMenu(window, QStringLiteral("pmZoom"), {},
                           {a.actFitWidth, a.actFitHeight, a.actReduction, nullptr, a.actZoomout, a.actZoomin, nullptr,
                            a.mniZoombycrop, a.mniMovebyhand});

    // Only the actions listed here get a standard icon from the window's style; the rest have
    // none.
    const QStyle *style = window->style();
    const std::pair<QAction *, QStyle::StandardPixmap> icons[] = {
        {a.actAddImageFiles, QStyle::SP_FileDialogNewFolder}, {a.actAddImageFolder, QStyle::SP_DirOpenIcon},
        {a.actInterface, QStyle::SP_FileDialogDetailedView},  {a.actLoadProject, QStyle::SP_DialogOpenButton},
        {a.actSaveProject, QStyle::SP_DialogSaveButton},      {a.actBuild, QStyle::SP_MediaPlay},
        {a.actHelp, QStyle::SP_DialogHelpButton},             {a.actRemove, QStyle::SP_TrashIcon},
        {a.actMoveup, QStyle::SP_ArrowUp},                    {a.actMovedown, QStyle::SP_ArrowDown},
        {a.actFitWidth, QStyle::SP_ToolBarHorizontalExtensionButton},
        {a.actFitHeight, QStyle::SP_ToolBarVerticalExtensionButton},
    };
    for (const auto &[action, pixmap] : icons)
        action->setIcon(style->standardIcon(pixmap));

    auto *toolbar = window->addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMinimumHeight(50);
    menus.btnAddImages = new QToolButton(toolbar);
    menus.btnAddImages->setObjectName(QStringLiteral("btnAddImages"));
    // MenuButtonPopup splits the button: its main part triggers adding files, and its arrow opens
    // pmAddImages with both the file and the folder command.
    menus.btnAddImages->setDefaultAction(a.actAddImageFiles);
    menus.btnAddImages->setMenu(menus.pmAddImages);
    menus.btnAddImages->setPopupMode(QToolButton::MenuButtonPopup);
    menus.btnAddImages->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->addWidget(menus.btnAddImages);
    toolbar->addAction(a.actInterface);
    toolbar->addSeparator();
    toolbar->addActions({a.actLoadProject, a.actSaveProject});
    toolbar->addSeparator();
    toolbar->addAction(a.actBuild);
    toolbar->addSeparator();
    toolbar->addAction(a.actHelp);
    return menus;
}
