/*
 * Drives the whole main window the way a person would: tests trigger its actions, queue file names
 * and answers for the scripted prompts, then check the strip, preview, title, status bar and user
 * config. Saving, loading and closing all go through the project controller, so the title, the
 * modified mark and the enabled commands must agree after each step. Export and import run in the
 * background and report through archiveWorkFinished. The Interface dialog is modal, so edits to it
 * are scheduled on a zero timer before it opens. Several tests also cover files that are missing,
 * from an earlier format, or outside an imported project's folder.
 */
#include "MainWindowFixture.h"
#include "AppUtils.h"
#include "uLangIds.h"
#include "uFrmInterface.h"
#include "uProjectFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

using namespace testsupport;


TEST_F(MainWindowTest, StartsEmptyWithOnlyTheCommandsThatMakeSense)
{
    const TMainActions &a = actions();
    // Every command that needs pictures, a selection or a saved project file is off at start.
    for (QAction *off : {a.actSaveProject, a.actExportProject, a.actBuild, a.actClear, a.actSelectAll, a.actRemove,
                         a.actMoveup, a.actMovedown, a.actMovefirst, a.actMovelast, a.actCloseProject})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Adding, loading, importing and zooming need nothing loaded, so they are on at start.
    for (QAction *on : {a.actAddImageFiles, a.actAddImageFolder, a.actLoadProject, a.actImportProject, a.actFitWidth,
                        a.actZoomin, a.actZoomout})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-New application"));
    EXPECT_EQ(fWindow->statusText(), LangFormat(lang::lsStatusPictureCount, {0}));
    EXPECT_EQ(UserConfig().PackagePrefix(), QStringLiteral("com.zenvo.image"));
    // The fixture gave the name without an extension; the settings file appears as UserConfig.xml.
    EXPECT_TRUE(QFileInfo::exists(fTemp.file(QStringLiteral("UserConfig.xml")))) << "the new project writes the settings";
}

TEST_F(MainWindowTest, AddingPicturesSelectsAndPreviewsTheLastAndMarksTheProjectModified)
{
    const QStringList paths = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.jpg")),
                               picture(QStringLiteral("c.png"))};
    // The three paths go in as one dialog answer and keep their order in the strip.
    addThroughDialog(paths);
    EXPECT_EQ(strip().paths(), paths);
    // Row 2, the last one added, is selected and shown in the preview.
    EXPECT_EQ(strip().selectedRows(), QList<int>{2});
    EXPECT_EQ(preview().shownPath(), paths[2]);
    EXPECT_TRUE(actions().actSaveProject->isEnabled());
    EXPECT_FALSE(actions().actCloseProject->isEnabled()) << "a project never saved has nothing to close";
    // The status text is polled rather than read at once.
    EXPECT_TRUE(WaitUntil([&] { return fWindow->statusText() == LangFormat(lang::lsStatusSelectedPicture, {paths[2]}); }));

    // Remove and clear each ask first, so a Yes is queued before each trigger; remove drops c, and
    // clear empties what is left.
    fPrompts->answers << pbYes;
    actions().actRemove->trigger();
    fPrompts->answers << pbYes;
    actions().actClear->trigger();
    EXPECT_EQ(strip().count(), 0);
    EXPECT_TRUE(preview().shownPath().isEmpty());
    EXPECT_FALSE(actions().actSaveProject->isEnabled()) << "an empty strip is never modified";
}

TEST_F(MainWindowTest, SavesLoadsAndRenamesThroughTheProjectFile)
{
    const QString kept = picture(QStringLiteral("kept.png"));
    const QString gone = picture(QStringLiteral("gone.png"));
    addThroughDialog({kept, gone});
    // The name is set in the config, not taken from the file name; the title shows it after
    // saving.
    UserConfig().setApplicationName(QStringLiteral("Holiday"));
    const QString file = fTemp.file(QStringLiteral("Projects/Holiday.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("Projects")));
    // The save dialog is answered with a path inside the folder created just above.
    fPrompts->files << file;
    actions().actSaveProject->trigger();
    EXPECT_EQ(fWindow->project()->projectPath(), file);
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-Holiday"));
    // Saving clears the modified state, so Save turns off and Export turns on, as the state table
    // expects for a saved project.
    EXPECT_FALSE(actions().actSaveProject->isEnabled());
    EXPECT_TRUE(actions().actExportProject->isEnabled());

    // Nothing is unsaved, so closing asks nothing; the check on asked at the end covers this.
    actions().actCloseProject->trigger();
    EXPECT_EQ(strip().count(), 0);
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-New application"));

    // The picture file is deleted before reloading, so the load meets a missing file.
    QFile::remove(gone);
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    // A picture found nowhere stays in the book, marked, so that saving does not drop it.
    EXPECT_EQ(strip().paths(), QStringList({kept, gone}));
    EXPECT_FALSE(strip().isMissing(0));
    EXPECT_TRUE(strip().isMissing(1));
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("Holiday"));
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-Holiday"));
    // A missing picture does not make the freshly loaded project modified.
    EXPECT_FALSE(actions().actSaveProject->isEnabled());
    EXPECT_EQ(preview().shownPath(), gone);
    EXPECT_TRUE(preview().showsMissing());
    // No question was asked anywhere in the sequence; on failure the first one's text is printed.
    EXPECT_TRUE(fPrompts->asked.isEmpty()) << fPrompts->asked.constFirst().text.toStdString();
}

// The strip is the one list of pictures: what is saved is its order after moves and removals.
TEST_F(MainWindowTest, SavesThePicturesInTheStripsOrder)
{
    const QStringList p = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png")),
                           picture(QStringLiteral("c.png"))};
    addThroughDialog(p);
    // Moving c first gives c, a, b; removing row 2 then drops b, leaving c, a.
    strip().moveSelected(TMoveKind::mkFirst); // c, the last added, is selected
    strip().removeRows({2});                  // b
    // ASSERT, since the save and reload below mean nothing if the order is already wrong.
    ASSERT_EQ(strip().paths(), (QStringList{p[2], p[0]}));
    const QString file = fTemp.file(QStringLiteral("Order.xml"));
    fPrompts->files << file;
    actions().actSaveProject->trigger();

    // Closing and reloading the same file must reproduce c, a.
    actions().actCloseProject->trigger();
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    EXPECT_EQ(strip().paths(), (QStringList{p[2], p[0]}));
}

TEST_F(MainWindowTest, ABadThumbnailFlagStopsTheLoadAndChangesNothing)
{
    // The file holds two bad values, "x" for VersionCode and "maybe" for CreateThumbnail, but
    // exactly one error is expected, the one about the boolean.
    const QString file = fTemp.write(QStringLiteral("bad.xml"),
                                     "<?xml version=\"1.0\" encoding=\"utf-8\"?><project><config>"
                                     "<ApplicationName>Zoo</ApplicationName><VersionCode>x</VersionCode>"
                                     "<CreateThumbnail>maybe</CreateThumbnail><apkPath>/tmp/zoo.apk</apkPath>"
                                     "</config><images/></project>");
    // Known values are set first, so the checks below can show that the failed load left the
    // config untouched.
    UserConfig().setApkPath(QStringLiteral("/old.apk"));
    UserConfig().setVersionCode(7);
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    ASSERT_EQ(fPrompts->errors.size(), 1);
    EXPECT_TRUE(fPrompts->errors[0].contains(QStringLiteral("'maybe' is not a valid boolean value")));
    // Name, version code, apk path, project path and title all keep their old values: a rejected
    // file changes nothing.
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("New application"));
    EXPECT_EQ(UserConfig().VersionCode(), 7);
    EXPECT_EQ(UserConfig().apkPath(), QStringLiteral("/old.apk"));
    EXPECT_TRUE(fWindow->project()->projectPath().isEmpty());
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-New application"));
    // After the error the load command is enabled again.
    EXPECT_TRUE(actions().actLoadProject->isEnabled()) << "the busy state ends";
}

// The earlier Windows version stored its default icon's own path; the load takes the default
// icon and says so once in the status bar.
TEST_F(MainWindowTest, AProjectFromTheEarlierVersionLoadsWithTheDefaultIcon)
{
    const QString file = fTemp.file(QStringLiteral("Anna/book.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("Anna")));
    // The project file is copied into a folder of its own, and its two pictures are written next
    // to it, where the load is expected to find them.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_TEST_DATA_DIR "/project.earlier-version.xml"), file));
    const QStringList pictures = {WritePicture(fTemp, QStringLiteral("Anna/beach.jpg"), 30, 20, qRgb(0, 0, 200)),
                                  WritePicture(fTemp, QStringLiteral("Anna/hill.jpg"), 30, 20, qRgb(0, 200, 0))};
    // A custom icon is set first, so an empty icon after the load shows the default was taken in
    // its place.
    UserConfig().setApplicationIcon(QStringLiteral("/mine.png"));
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    EXPECT_TRUE(fPrompts->errors.isEmpty());
    EXPECT_EQ(UserConfig().applicationIcon(), QString());
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("Anna's Book"));
    EXPECT_EQ(strip().paths(), pictures);
    // The status bar shows the replacement message, formatted with the icon path as stored in the
    // file.
    EXPECT_EQ(fWindow->statusBar()->currentMessage(),
              LangFormat(lang::lsEarlierIconReplaced, {QStringLiteral("C:\\Program Files (x86)\\Tessaly\\default_icon.png")}));
}

// The question names the project as the title does, whatever its file is called, and answers
// with verbs; the title marks unsaved changes.
TEST_F(MainWindowTest, TheCloseQuestionNamesTheProjectAsTheTitleDoes)
{
    addThroughDialog({picture(QStringLiteral("a.png"))});
    UserConfig().setApplicationName(QStringLiteral("Thirty Photos"));
    // The file is named book.xml, yet the title, and later the question, use the application name.
    fPrompts->files << fTemp.file(QStringLiteral("book.xml"));
    actions().actSaveProject->trigger();
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-Thirty Photos"));
    // Adding after the save marks the project modified, which the title shows as a trailing "*".
    addThroughDialog({picture(QStringLiteral("b.png"))});
    EXPECT_EQ(shownTitle(), QStringLiteral("Tessaly-Thirty Photos*"));

    // Cancel keeps the window open; exactly one question was asked, naming the application and
    // offering Save, Discard and Cancel.
    fPrompts->answers << pbCancel;
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(fPrompts->asked.size(), 1);
    EXPECT_EQ(fPrompts->asked[0].text, LangFormat(lang::lsSaveBeforeClose, {QStringLiteral("Thirty Photos")}));
    EXPECT_EQ(fPrompts->asked[0].buttons, TPromptButtons(pbSave | pbDiscard | pbCancel));
    EXPECT_EQ(fPrompts->asked[0].icon, TPromptIcon::question);
}

TEST_F(MainWindowTest, DropsAddPicturesAndFoldersAndHelpOpensThroughTheSeam)
{
    const QString single = picture(QStringLiteral("one.png"));
    // The folder holds two pictures, a text file, and a subfolder with a .png that is not really a
    // picture.
    WritePicture(fTemp, QStringLiteral("folder/page 10.png"), 20, 20, qRgb(0, 0, 200));
    WritePicture(fTemp, QStringLiteral("folder/page 2.gif"), 20, 20, qRgb(0, 0, 200));
    fTemp.write(QStringLiteral("folder/notes.txt"), "not a picture");
    fTemp.write(QStringLiteral("folder/sub/deep.png"), "never entered");
    // Expected: the dropped picture first, then the folder's pictures in natural order ("page 2"
    // before "page 10"). The text file is skipped whether dropped directly or found in the folder,
    // and the subfolder is never read.
    fWindow->DropFiles({single, fTemp.file(QStringLiteral("folder")), fTemp.file(QStringLiteral("folder/notes.txt"))});
    EXPECT_EQ(strip().paths(), QStringList({single, fTemp.file(QStringLiteral("folder/page 2.gif")),
                                            fTemp.file(QStringLiteral("folder/page 10.png"))}));

    // Help goes through the prompt seam, which records the URL instead of opening it.
    actions().actHelp->trigger();
    ASSERT_EQ(fPrompts->opened.size(), 1);
    EXPECT_TRUE(fPrompts->opened[0].toLocalFile().endsWith(LangText(lang::lsDocHelp)));
}

// About links the help page; without a desktop opener the person is told where it is.
TEST_F(MainWindowTest, AboutLinksTheHelpPageAndAMissingOpenerIsTold)
{
    const QString help = GetExeFolder() + QStringLiteral("help/index.html");
    // Two OKs: one for the About box and one for the message given when the contact page cannot be
    // opened.
    fPrompts->answers << pbOk << pbOk;
    actions().actAbout->trigger();
    ASSERT_EQ(fPrompts->asked.size(), 1);
    // The About text links the help page with its HTML-escaped path.
    EXPECT_TRUE(fPrompts->asked[0].text.contains(QStringLiteral("<a href=\"%1\">").arg(help.toHtmlEscaped())))
        << fPrompts->asked[0].text.toStdString();
    EXPECT_TRUE(fPrompts->asked[0].text.contains(LangText(lang::lsAboutProgram)));

    // With opening turned off, Contact falls back to a message naming the page's path.
    fPrompts->opens = false;
    actions().actContact->trigger();
    ASSERT_EQ(fPrompts->asked.size(), 2);
    EXPECT_EQ(fPrompts->asked[1].text, LangFormat(lang::lsNothingOpens, {GetExeFolder() + QStringLiteral("help/contact.html")}));
}

TEST_F(MainWindowTest, AnExportedProjectImportsWithItsPicturesOnAnotherMachine)
{
    const QStringList pictures = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png"), qRgb(0, 90, 0))};
    addThroughDialog(pictures);
    const QString file = fTemp.file(QStringLiteral("Trip.xml"));
    fPrompts->files << file;
    actions().actSaveProject->trigger();

    // A name of this test's own: the import folder lies in the test home that all tests share.
    const QString title = QStringLiteral("trip-") + QFileInfo(fTemp.path().chopped(1)).fileName();
    const QString archive = fTemp.file(QStringLiteral("out/") + title + QStringLiteral(".vlt"));
    QDir().mkpath(fTemp.file(QStringLiteral("out")));
    // Export and import finish in the background; the spy waits up to 30 seconds for each and then
    // reads the success flag.
    QSignalSpy finished(fWindow->project(), &TProjectController::archiveWorkFinished);
    fPrompts->files << archive;
    fPrompts->answers << pbOk; // "exported"
    actions().actExportProject->trigger();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.takeFirst().at(0).toBool(), true) << fPrompts->errors.join(QLatin1Char('\n')).toStdString();
    // After export the project path moves to Trip.xml next to the archive, in out/.
    EXPECT_EQ(fWindow->project()->projectPath(), fTemp.file(QStringLiteral("out/Trip.xml")));

    // The original pictures are deleted, so the import can only use the copies inside the archive.
    QDir(fTemp.file(QStringLiteral("pictures"))).removeRecursively();
    fPrompts->files << archive;
    fPrompts->answers << pbOk; // "unpacked"
    actions().actImportProject->trigger();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(fPrompts->errors.isEmpty()) << fPrompts->errors.join(QLatin1Char('\n')).toStdString();
    // The archive unpacks into Import/<archive name> under the user data folder; that folder is
    // removed at the end because all tests share it.
    const QString folder = GetUserDataFolder() + QStringLiteral("Import/") + title;
    EXPECT_EQ(strip().paths(), QStringList({folder + QStringLiteral("/a.png"), folder + QStringLiteral("/b.png")}));
    EXPECT_EQ(fWindow->project()->projectPath(), folder + QStringLiteral("/Trip.xml"));
    QDir(folder).removeRecursively();
}

// An imported project that names files of this computer (a climbing or an absolute path) loads
// them only when the person agrees; No, the default, opens the book without them.
TEST_F(MainWindowTest, AnImportedProjectLoadsPicturesOutsideItsFolderOnlyWhenAllowed)
{
    // One picture lies inside the project's folder, one elsewhere by absolute path, and c.png two
    // levels above the project, reached by "../../".
    const QString inside = picture(QStringLiteral("import/Trip/a.png"));
    const QString absolute = picture(QStringLiteral("private/b.png"));
    picture(QStringLiteral("c.png"));
    TProjectData data;
    data.book.appName = QStringLiteral("Trip");
    data.book.packageName = QStringLiteral("trip");
    data.images = {QStringLiteral("a.png"), absolute, QStringLiteral("../../c.png")};
    const QString projectFile = fTemp.file(QStringLiteral("pictures/import/Trip/Trip.xml"));
    WriteProjectFile(projectFile, data);

    // The import is run twice, first answered No and then Yes; the asked list is cleared each
    // round.
    for (const TPromptButton answer : {pbNo, pbYes}) {
        SCOPED_TRACE(answer == pbNo ? "No" : "Yes");
        fPrompts->asked.clear();
        fPrompts->answers << answer;
        // The second argument marks this as an imported project; that is what brings up the
        // question.
        fWindow->project()->LoadProject(projectFile, true);
        ASSERT_EQ(fPrompts->asked.size(), 1);
        // The question offers Yes and No, with No as the default.
        EXPECT_EQ(fPrompts->asked[0].buttons, TPromptButtons(pbYes | pbNo | pbNoByDefault));
        // It lists the outside paths one per line, in the file's order: the absolute one, then the
        // climbing one.
        EXPECT_TRUE(fPrompts->asked[0].text.contains(absolute + QStringLiteral("\n../../c.png")))
            << fPrompts->asked[0].text.toStdString();
        const QStringList all = {inside, absolute, fTemp.file(QStringLiteral("pictures/c.png"))};
        // No keeps only the inside picture; Yes loads all three, with "../../c.png" resolved
        // against the project folder.
        EXPECT_EQ(strip().paths(), answer == pbNo ? QStringList{inside} : all);
        // The file still names the left-out pictures; saving is what drops them.
        EXPECT_EQ(fWindow->project()->isModified(), answer == pbNo);
    }
    fPrompts->asked.clear();
    // The same file loaded without the import flag asks nothing.
    fWindow->project()->LoadProject(projectFile);
    EXPECT_TRUE(fPrompts->asked.isEmpty()) << "a project of this computer loads as it is";
}

// What the Interface dialog sets is saved in the project file: OK with a changed value is a
// change of the project, OK with none is not.
TEST_F(MainWindowTest, InterfaceChangesAreProjectChanges)
{
    addThroughDialog({picture(QStringLiteral("a.png"))});
    fPrompts->files << fTemp.file(QStringLiteral("Book.xml"));
    actions().actSaveProject->trigger();
    // One case: a name, an edit made in the open dialog, and whether OK should leave the project
    // modified.
    struct TCase {
        const char *name;
        std::function<void(TfrmInterface &)> change;
        bool modified;
    };
    const TCase cases[] = {
        {"nothing changed", [](TfrmInterface &) {}, false},
        {"icon", [&](TfrmInterface &d) { d.edtApplicationIcon->setText(fTemp.file(QStringLiteral("icon.png"))); }, true},
        {"thumbnails", [](TfrmInterface &d) { d.chkShowThumb->toggle(); }, true},
        {"keep JPEG", [](TfrmInterface &d) { d.chkKeepJpeg->toggle(); }, true},
        {"largest side", [](TfrmInterface &d) { d.cbbMaxSide->setCurrentIndex(d.cbbMaxSide->count() - 1); }, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The modified state is cleared before each case, so every case is judged on its own edit.
        fWindow->project()->setModified(false);
        // The dialog runs its own event loop when triggered, so this zero-delay timer fires while
        // it is open. It finds the visible Interface dialog among the top-level windows, applies
        // the edit and presses OK.
        QTimer::singleShot(0, fWindow.get(), [&c] {
            TfrmInterface *dialog = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<TfrmInterface *>(window); shown && shown->isVisible())
                    dialog = shown;
            ASSERT_NE(dialog, nullptr);
            c.change(*dialog);
            dialog->btnOK->click();
        });
        actions().actInterface->trigger();
        // The modified state and the Save command's enabled state must agree after each OK.
        EXPECT_EQ(fWindow->project()->isModified(), c.modified);
        EXPECT_EQ(actions().actSaveProject->isEnabled(), c.modified);
    }
}

// The preview follows the strip: a removed picture leaves it, a file gone while the person was
// away is marked in both when the window is back in front, and shown again once it is back.
TEST_F(MainWindowTest, ThePreviewAndTheStripFollowThePicturesFiles)
{
    const QStringList p = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png"), qRgb(0, 90, 0)),
                           picture(QStringLiteral("c.png"), qRgb(0, 0, 90))};
    addThroughDialog(p);
    // b is selected and previewed; removing it puts the selection on row 1, now c, and the preview
    // follows.
    strip().selectRow(1);
    fWindow->PreviewSelected();
    fPrompts->answers << pbYes;
    actions().actRemove->trigger();
    EXPECT_EQ(strip().paths(), QStringList({p[0], p[2]}));
    EXPECT_EQ(strip().selectedRows(), QList<int>{1});
    EXPECT_EQ(preview().shownPath(), p[2]);

    const QString away = fTemp.file(QStringLiteral("away.png"));
    // c's file is moved away; only the activation event below makes the window check the files
    // again.
    QFile::rename(p[2], away);
    QEvent activated(QEvent::ActivationChange);
    // The window is made really active before the ActivationChange event is sent.
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    QCoreApplication::sendEvent(fWindow.get(), &activated);
    EXPECT_TRUE(strip().isMissing(1));
    EXPECT_TRUE(preview().showsMissing());
    // The preview keeps the path and marks it missing instead of clearing.
    EXPECT_EQ(preview().shownPath(), p[2]);

    QFile::rename(away, p[2]);
    // With the file back, a second activation clears both marks, and the preview loads the picture
    // again.
    QCoreApplication::sendEvent(fWindow.get(), &activated);
    EXPECT_FALSE(strip().isMissing(1));
    EXPECT_FALSE(preview().showsMissing());
    // The reload happens in the background; the size is read only after loading ends.
    EXPECT_TRUE(WaitUntil([&] { return !preview().isLoading(); }));
    EXPECT_FALSE(preview().pictureSize().isEmpty());
}

// The picture moves are at hand on the keyboard, shown in the menu, from the strip too.
TEST_F(MainWindowTest, PictureMovesHaveShortcutsAndTheWindowHasTheProgramsIcon)
{
    struct TCase {
        QAction *action;
        const char *keys;
        QList<int> selectedAfter;
    };
    EXPECT_EQ(actions().actExit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Expected rows after each shortcut, starting from c at row 2: up gives 1, first 0, down 1,
    // last 2.
    const TCase cases[] = {{actions().actMoveup, "Ctrl+Up", {1}},
                           {actions().actMovefirst, "Ctrl+Home", {0}},
                           {actions().actMovedown, "Ctrl+Down", {1}},
                           {actions().actMovelast, "Ctrl+End", {2}}};
    addThroughDialog(
        {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png")), picture(QStringLiteral("c.png"))});
    // c's path is followed through every move to prove the same picture moved.
    const QString moved = strip().paths()[2];
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    // With focus in the strip, the window's shortcuts must still reach the move commands.
    strip().setFocus();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.keys);
        const QKeySequence keys(QString::fromLatin1(c.keys));
        EXPECT_EQ(c.action->shortcut(), keys);
        // keyClick takes one key and its modifiers, so the sequence's single combination is split.
        const QKeyCombination combination = keys[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(strip().selectedRows(), c.selectedAfter);
        EXPECT_EQ(strip().paths()[c.selectedAfter[0]], moved);
    }
    // No desktop theme here: the icons that come with the program.
    EXPECT_EQ(fWindow->windowIcon().availableSizes(),
              QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
}
