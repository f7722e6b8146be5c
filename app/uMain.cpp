/*
 * Implements the main window. It places the picture strip beside the preview panel and hands
 * project loading and saving to TProjectController. Every menu command is connected through
 * Guarded, so an exception is reported and ends only that command. UpdateActions builds a
 * TMainState from the strip, the project and the preview, and applies the enable states that
 * ::UpdateActions computes. SetBusy locks out commands that would change the list while work is
 * running. The first showEvent translates the form and starts a new project, or loads the project
 * given on the command line.
 */
#include "uMain.h"

#include "AppUtils.h"
#include "uFrmInterface.h"
#include "uFrmPublish.h"
#include "uFrmSetAndroidSDK.h"
#include "uImageSource.h"
#include "uImageStrip.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uMainState.h"
#include "uPreview.h"
#include "uPreviewPanel.h"
#include "uProcess.h"
#include "uProjectController.h"
#include "uPrompts.h"
#include "uRecentProjects.h"
#include "uStartup.h"
#include "uUserConfig.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Pages shipped beside the program, so they open without a network.
const QString ContactPage = QStringLiteral("help/contact.html");
const QString WebPage = QStringLiteral("help/index.html");

// A command's errors are shown and end the command, whatever slot runs it.
template <typename F> auto Guarded(F f)
{
    // The lambda keeps its own copy of f, and exceptions of every type are caught and reported.
    return [f] {
        try {
            f();
        } catch (...) {
            ReportCurrentException();
        }
    };
}

} // namespace

TfrmMain::TfrmMain(const QString &startProject, QWidget *parent)
    : QMainWindow(parent), fActions(CreateMainActions(this)), fStartProject(startProject)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(MainTitle(QStringLiteral("New application")));
    setWindowIcon(ProgramIcon());
    FindJre();
    const QString dataFolder = GetUserDataFolder();
    // The program's data folders are created if they do not exist yet. An existing folder is left
    // as it is.
    for (const QString &sub : {QStringLiteral("Import"), QStringLiteral("Projects")})
        QDir().mkpath(dataFolder + sub);
    setAcceptDrops(true);

    fMenus = BuildMainMenus(this, fActions);
    iemFiles = new TImageStrip(this);
    iemFiles->setObjectName(QStringLiteral("iemFiles"));
    iemFiles->setFixedWidth(180);
    // The strip only raises customContextMenuRequested, which ConnectStrip answers with the
    // window's picture list menu.
    iemFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    fPreviewPanel = new TPreviewPanel(fActions, this);
    fPreviewPanel->preview()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *centre = new QWidget(this);
    auto *layout = new QHBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iemFiles);
    layout->addWidget(fPreviewPanel, 1);
    setCentralWidget(centre);
    statMain = new QLabel(this);
    statMain->setObjectName(QStringLiteral("statMain"));
    statMain->setMinimumWidth(400);
    statusBar()->addWidget(statMain, 1);

    // The controller is given the strip and the preview by reference, so both must exist before it
    // is created.
    fProject = new TProjectController(*iemFiles, *fPreviewPanel->preview(), this);
    ConnectCommands();
    ConnectStrip();
    resize(1008, 750);
    // The command states start from the empty list, before any picture or project arrives.
    UpdateActions();
}

QString TfrmMain::statusText() const { return statMain->text(); }

void TfrmMain::ConnectCommands()
{
    const TMainActions &a = fActions;
    TProjectController *p = fProject;
    // Each command is wrapped in Guarded before it is connected, so no slot can let an exception
    // escape.
    const auto on = [this](QAction *action, auto slot) { connect(action, &QAction::triggered, this, Guarded(slot)); };
    on(a.actAddImageFiles, [this] { AddImages(TImageFromFile().LoadImages()); });
    on(a.actAddImageFolder, [this] { AddImages(TImageFromFolder().LoadImages()); });
    on(a.actCloseProject, [p] {
        if (p->AskSaveChanges(lang::lsSaveBeforeClose))
            p->NewProject();
    });
    on(a.actRenameProject, [p] { p->RenameApplication(); });
    on(a.actLoadProject, [this, p] {
        // After a project opens, the preview shows its current picture.
        p->OpenProject();
        PreviewSelected();
    });
    on(a.actSaveProject, [p] { p->Save(); });
    on(a.actSaveProjectAs, [p] {
        // The changes are marked saved only when SaveProjectAs reports success.
        if (p->SaveProjectAs())
            p->setModified(false);
    });
    on(a.actImportProject, [p] { p->ImportProject(); });
    on(a.actExportProject, [p] { p->ExportProject(); });
    on(a.actExit, [this] { close(); }); // the same question as the close box
    on(a.actSelectAll, [this] {
        iemFiles->selectAll();
        UpdateActions();
    });
    const auto move = [this](TMoveKind kind) {
        return [this, kind] {
            iemFiles->moveSelected(kind);
            SetModified(true);
            UpdateActions();
        };
    };
    on(a.actMovefirst, move(TMoveKind::mkFirst));
    on(a.actMoveup, move(TMoveKind::mkUp));
    on(a.actMovedown, move(TMoveKind::mkDown));
    on(a.actMovelast, move(TMoveKind::mkLast));
    on(a.actRemove, [this] { Remove(); });
    on(a.actClear, [this] { Clear(); });
    on(a.actBuild, [this] { Build(); });
    on(a.actSetAndroidSdk, [this] { ShowSetAndroidSdkDialog(this); });
    on(a.actInterface, [this] {
        // Its values are saved in the project file, so a changed one is a change of the project.
        if (ShowInterfaceDialog(this)) {
            SetModified(true);
            UpdateActions();
        }
    });
    on(a.actHelp, [] { ShellOpen(LangText(lang::lsDocHelp)); });
    on(a.actContact, [] { ShellOpen(ContactPage); });
    on(a.actAbout, [this] { ShowAbout(); });

    connect(p, &TProjectController::titleChanged, this, &QWidget::setWindowTitle);
    connect(p, &TProjectController::modifiedChanged, this, [this](bool modified) {
        // Save stays disabled while busy, even when there are unsaved changes.
        fActions.actSaveProject->setEnabled(modified && !fBusy);
        setWindowModified(modified);
    });
    connect(p, &TProjectController::busyChanged, this, &TfrmMain::SetBusy);
    connect(p, &TProjectController::statusText, this, &TfrmMain::SetStatusText);
    // Long enough to read, then the picture count shows again.
    connect(p, &TProjectController::notice, statusBar(), [this](const QString &text) { statusBar()->showMessage(text, 30000); });
    connect(p, &TProjectController::actionsNeedUpdate, this, &TfrmMain::UpdateActions);
    connect(p, &TProjectController::projectPathChanged, this, &TfrmMain::FillRecentMenu);
    a.actSaveProject->setEnabled(false);
    // Where zooming out stops depends on the picture as well as on the zoom.
    connect(fPreviewPanel->preview(), &TPreview::zoomChanged, this, &TfrmMain::UpdateActions);
    connect(fPreviewPanel->preview(), &TPreview::pictureShown, this, &TfrmMain::UpdateActions);
    connect(fPreviewPanel->preview(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { fMenus.pmZoom->popup(fPreviewPanel->preview()->viewport()->mapToGlobal(at)); });
}

void TfrmMain::ConnectStrip()
{
    connect(iemFiles, &TImageStrip::currentPictureChanged, this, [this](const QString &path) {
        if (path != fPreviewPanel->preview()->shownPath())
            fPreviewPanel->preview()->showPicture(path);
        UpdateActions();
    });
    connect(iemFiles, &TImageStrip::selectionChanged, this, &TfrmMain::UpdateActions);
    connect(iemFiles, &TImageStrip::thumbnailProgress, this, [this](int done, int total) {
        // Progress counts the picture now being decoded, capped at the total. For example, 4 of 10
        // done shows 5 of 10, and 10 of 10 done still shows 10.
        SetStatusText(LangFormat(lang::lsPictureProgress, {qMin(done + 1, total), total}));
    });
    connect(iemFiles, &TImageStrip::thumbnailsIdle, this, &TfrmMain::UpdateActions);
    // Keys go through the actions, so a key whose command is disabled does nothing.
    connect(iemFiles, &TImageStrip::selectAllKey, fActions.actSelectAll, [this] {
        if (fActions.actSelectAll->isEnabled())
            fActions.actSelectAll->trigger();
    });
    connect(iemFiles, &TImageStrip::deleteKey, fActions.actRemove, [this] {
        if (fActions.actRemove->isEnabled())
            fActions.actRemove->trigger();
    });
    connect(iemFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { fMenus.pmImageList->popup(iemFiles->mapToGlobal(at)); });
}

void TfrmMain::SetStatusText(const QString &text) { statMain->setText(text); }

void TfrmMain::SetModified(bool modified) { fProject->setModified(modified); }

void TfrmMain::UpdateActions()
{
    TMainState state;
    state.count = iemFiles->count();
    state.selected = iemFiles->selectedRows();
    if (state.selected.size() == 1)
        state.selectedPath = iemFiles->paths().value(state.selected.constFirst());
    state.hasProjectPath = !fProject->projectPath().isEmpty();
    state.zoom = fPreviewPanel->preview()->zoom();
    state.zoomOutFloor = fPreviewPanel->preview()->zoomOutFloor();
    // The global scope operator calls the free function that computes the states, not this member
    // function.
    const TActionStates states = ::UpdateActions(state);
    const TMainActions &a = fActions;
    a.actExportProject->setEnabled(states.exportProject);
    a.actBuild->setEnabled(states.build);
    a.actClear->setEnabled(states.clear);
    a.actSelectAll->setEnabled(states.selectAll);
    a.actRemove->setEnabled(states.remove);
    a.actMoveup->setEnabled(states.moveUp);
    a.actMovefirst->setEnabled(states.moveFirst);
    a.actMovedown->setEnabled(states.moveDown);
    a.actMovelast->setEnabled(states.moveLast);
    a.actZoomout->setEnabled(states.zoomOut);
    a.actCloseProject->setEnabled(states.closeProject);
    if (states.clearModified)
        SetModified(false);
    SetStatusText(states.statusText);
}

// Busy work disables Save without forgetting the unsaved changes: a load that fails or is
// cancelled leaves them as they were.
void TfrmMain::SetBusy(bool busy)
{
    fBusy = busy;
    const TMainActions &a = fActions;
    for (QAction *action : {a.actAddImageFiles, a.actAddImageFolder, a.actLoadProject, a.actImportProject})
        action->setEnabled(!busy);
    // The add-images button is a separate widget, so it must be disabled on its own.
    fMenus.btnAddImages->setEnabled(!busy);
    a.actSaveProject->setEnabled(!busy && fProject->isModified());
    if (!busy) {
        // When the work ends, the commands are recomputed from the real state instead of simply
        // enabled.
        UpdateActions();
        return;
    }
    // These commands change or use the list, so they stay off until UpdateActions runs again.
    for (QAction *action : {a.actExportProject, a.actBuild, a.actClear, a.actSelectAll, a.actRemove, a.actMoveup,
                            a.actMovedown, a.actMovefirst, a.actMovelast})
        action->setEnabled(false);
}

void TfrmMain::AddImages(const QStringList &paths)
{
    // The earlier flag is kept, so a cancelled or empty add does not mark the project as changed.
    const bool modified = fProject->isModified();
    SetBusy(true);
    iemFiles->appendPictures(paths);
    SetBusy(false);
    SetModified(modified || !paths.isEmpty());
    if (!paths.isEmpty())
        PreviewSelected();
}

void TfrmMain::PreviewSelected()
{
    const QString path = iemFiles->currentPath();
    // The current path is only empty when there is no current picture.
    if (iemFiles->count() > 0 && !path.isEmpty())
        fPreviewPanel->preview()->showPicture(path);
}

void TfrmMain::Remove()
{
    const QList<int> rows = iemFiles->selectedRows();
    if (rows.isEmpty() ||
        Prompts().ask(LangText(lang::lsRemoveSelected), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return;
    iemFiles->removeRows(rows);
    // The preview never goes on showing a removed picture: the next one takes its place.
    if (iemFiles->count() == 0) {
        fPreviewPanel->preview()->clearPicture();
    } else {
        // The row that took the first removed row's place is selected. For example, removing rows
        // 4 and 5 of 6 leaves 4 rows, so row min(4, 3) = 3 is selected.
        iemFiles->selectRow(std::min(rows.constFirst(), iemFiles->count() - 1));
        PreviewSelected();
    }
    SetModified(true);
    UpdateActions();
}

void TfrmMain::Clear()
{
    if (iemFiles->count() == 0 ||
        Prompts().ask(LangText(lang::lsRemoveAll), pbYes | pbNo, TPromptIcon::question) != pbYes)
        return;
    iemFiles->clearAll();
    fPreviewPanel->preview()->clearPicture();
    SetStatusText({});
    SetModified(true);
    UpdateActions();
}

void TfrmMain::Build()
{
    {
        // The wizard is scoped so it is closed and destroyed before the project is saved.
        TfrmPublish wizard(iemFiles->paths(), this);
        wizard.adAds = true;
        wizard.projectFile = fProject->projectPath();
        wizard.exec();
    }
    // Whatever happened in the wizard, its settings belong to the project now.
    if (fProject->projectPath().isEmpty()) {
        SetModified(true);
    } else {
        // A project that has a file is saved at once. An unsaved project is only marked as
        // changed.
        fProject->SaveProject(fProject->projectPath());
        SetModified(false);
    }
    setWindowTitle(MainTitle(UserConfig().ApplicationName()));
}

void TfrmMain::ShowAbout()
{
    // The help page is a link, opened through the prompts like Contact.
    const QString help = GetExeFolder() + WebPage;
    // Every inserted value is HTML-escaped, because the prompt shows the text as rich text with a
    // link.
    Prompts().ask(QStringLiteral("<p>Tessaly %1</p><p>%2</p><p><a href=\"%3\">%4</a></p>")
                      .arg(GetVersionText().trimmed().toHtmlEscaped(), LangText(lang::lsAboutProgram).toHtmlEscaped(),
                           help.toHtmlEscaped(), QDir::toNativeSeparators(help).toHtmlEscaped()),
                  pbOk, TPromptIcon::information);
}

void TfrmMain::FillRecentMenu()
{
    QMenu *menu = fMenus.mnuRecent;
    menu->clear();
    const QStringList recent = TRecentProjects::List();
    for (const QString &path : recent)
        connect(menu->addAction(QDir::toNativeSeparators(path)), &QAction::triggered, this,
                Guarded([this, path] { OpenRecent(path); }));
    menu->setEnabled(!recent.isEmpty());
}

void TfrmMain::OpenRecent(const QString &path)
{
    // A recent project whose file has disappeared is removed from the list and reported in the
    // status bar instead of being opened.
    if (!QFileInfo(path).isFile()) {
        TRecentProjects::Remove(path);
        FillRecentMenu();
        SetStatusText(LangFormat(lang::lsRecentProjectGone, {QDir::toNativeSeparators(path)}));
        return;
    }
    if (!fProject->AskSaveChanges(lang::lsSaveBeforeOpen))
        return;
    fProject->LoadProject(path);
    UpdateActions();
    PreviewSelected();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The remaining steps run only on the first show. Later shows, such as restoring the window,
    // skip them.
    if (fShownOnce)
        return;
    fShownOnce = true;
    // Translation runs once all the widgets and menus exist.
    TranslateForm(this);
    fProject->NewProject();
    FillRecentMenu();
    if (!fStartProject.isEmpty())
        Guarded([this] {
            fProject->LoadProject(QFileInfo(fStartProject).absoluteFilePath());
            UpdateActions();
            PreviewSelected();
        })();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!fProject->AskSaveChanges(lang::lsSaveBeforeClose)) {
        // Ignoring the close event keeps the window open when the user cancels the save question.
        event->ignore();
        return;
    }
    try {
        UserConfig().SaveConfigs();
    } catch (...) {
        // A failed settings save is reported but does not stop the window from closing.
        ReportCurrentException();
    }
    event->accept();
}

// Files may have been moved or deleted while the person was in another program.
void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The check runs only when the window becomes active, not when it is deactivated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        CheckPictureFiles();
}

void TfrmMain::CheckPictureFiles()
{
    iemFiles->checkFiles();
    TPreview *preview = fPreviewPanel->preview();
    const QString shown = preview->shownPath();
    // The picture is shown again only when the file's existence disagrees with what the preview
    // shows, meaning the file came back or disappeared.
    if (!shown.isEmpty() && QFileInfo::exists(shown) == preview->showsMissing())
        preview->showPicture(shown);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags are accepted only while adding pictures is allowed, so nothing can be dropped during
    // busy work.
    if (event->mimeData()->hasUrls() && fActions.actAddImageFiles->isEnabled())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // The event is accepted before the work starts, and Guarded reports any error from adding the
    // pictures.
    Guarded([this, paths] { DropFiles(paths); })();
}

void TfrmMain::DropFiles(const QStringList &paths) { AddImages(DroppedImageFiles(paths)); }
