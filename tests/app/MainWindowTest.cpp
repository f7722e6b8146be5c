#include "ScriptedPrompts.h"
#include "StripTestSupport.h"
#include "TestSupport.h"
#include "AppUtils.h"
#include "uImageStrip.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uMain.h"
#include "uPreview.h"
#include "uPreviewPanel.h"
#include "uProjectController.h"
#include "uProjectFile.h"
#include "uSecretStore.h"
#include "uUserConfig.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        InitUserConfig(std::make_unique<TUser>(fTemp.file(QStringLiteral("UserConfig")), &fSecrets));
        auto prompts = std::make_unique<TScriptedPrompts>();
        prompts->strict = true;
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
        fWindow = std::make_unique<TfrmMain>();
        fWindow->show();
    }
    void TearDown() override
    {
        fWindow.reset();
        SetPrompts(nullptr);
        ReleaseUserConfig();
    }

    QString picture(const QString &name, QRgb colour = qRgb(200, 30, 30))
    {
        return WritePicture(fTemp, QStringLiteral("pictures/") + name, 60, 80, colour);
    }
    TImageStrip &strip() { return *fWindow->strip(); }
    const TMainActions &actions() { return fWindow->actions(); }
    TPreview &preview() { return *fWindow->previewPanel()->preview(); }
    void addThroughDialog(const QStringList &paths)
    {
        fPrompts->files << paths.join(QLatin1Char('\n'));
        actions().actAddImageFiles->trigger();
    }
    // Closes the window as the close box does; true when it closed.
    bool closeWindow()
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(fWindow.get(), &event);
        return event.isAccepted();
    }

    TempFolder fTemp;
    TMemorySecretStore fSecrets;
    TScriptedPrompts *fPrompts = nullptr;
    std::unique_ptr<TfrmMain> fWindow;
};

} // namespace

TEST_F(MainWindowTest, StartsEmptyWithOnlyTheCommandsThatMakeSense)
{
    const TMainActions &a = actions();
    for (QAction *off : {a.actSaveProject, a.actExportProject, a.actBuild, a.actClear, a.actSelectAll, a.actRemove,
                         a.actMoveup, a.actMovedown, a.actMovefirst, a.actMovelast, a.actCloseProject})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    for (QAction *on : {a.actAddImageFiles, a.actAddImageFolder, a.actLoadProject, a.actImportProject, a.actFitWidth,
                        a.actZoomin, a.actZoomout})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Tessaly-New application"));
    EXPECT_EQ(fWindow->statusText(), LangFormat(lang::lsStatusPictureCount, {0}));
    EXPECT_EQ(UserConfig().PackagePrefix(), QStringLiteral("com.zenvo.image"));
    EXPECT_TRUE(QFileInfo::exists(fTemp.file(QStringLiteral("UserConfig.xml")))) << "the new project writes the settings";
}

TEST_F(MainWindowTest, AddingPicturesSelectsAndPreviewsTheLastAndMarksTheProjectModified)
{
    const QStringList paths = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.jpg")),
                               picture(QStringLiteral("c.png"))};
    addThroughDialog(paths);
    EXPECT_EQ(strip().paths(), paths);
    EXPECT_EQ(strip().selectedRows(), QList<int>{2});
    EXPECT_EQ(preview().shownPath(), paths[2]);
    EXPECT_TRUE(actions().actSaveProject->isEnabled());
    EXPECT_FALSE(actions().actCloseProject->isEnabled()) << "a project never saved has nothing to close";
    EXPECT_TRUE(WaitUntil([&] { return fWindow->statusText() == LangFormat(lang::lsStatusSelectedPicture, {paths[2]}); }));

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
    UserConfig().setApplicationName(QStringLiteral("Holiday"));
    const QString file = fTemp.file(QStringLiteral("Projects/Holiday.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("Projects")));
    fPrompts->files << file;
    actions().actSaveProject->trigger();
    EXPECT_EQ(fWindow->project()->projectPath(), file);
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Tessaly-Holiday"));
    EXPECT_FALSE(actions().actSaveProject->isEnabled());
    EXPECT_TRUE(actions().actExportProject->isEnabled());

    actions().actCloseProject->trigger();
    EXPECT_EQ(strip().count(), 0);
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Tessaly-New application"));

    QFile::remove(gone);
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    EXPECT_EQ(strip().paths(), QStringList{kept}) << "a picture found nowhere is left out";
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("Holiday"));
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Tessaly-Holiday"));
    EXPECT_FALSE(actions().actSaveProject->isEnabled());
    EXPECT_EQ(preview().shownPath(), kept);
    EXPECT_TRUE(fPrompts->asked.isEmpty()) << fPrompts->asked.constFirst().text.toStdString();
}

// The strip is the one list of pictures: what is saved is its order after moves and removals.
TEST_F(MainWindowTest, SavesThePicturesInTheStripsOrder)
{
    const QStringList p = {picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png")),
                           picture(QStringLiteral("c.png"))};
    addThroughDialog(p);
    strip().moveSelected(TMoveKind::mkFirst); // c, the last added, is selected
    strip().removeRows({2});                  // b
    ASSERT_EQ(strip().paths(), (QStringList{p[2], p[0]}));
    const QString file = fTemp.file(QStringLiteral("Order.xml"));
    fPrompts->files << file;
    actions().actSaveProject->trigger();

    actions().actCloseProject->trigger();
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    EXPECT_EQ(strip().paths(), (QStringList{p[2], p[0]}));
}

TEST_F(MainWindowTest, ABadThumbnailFlagStopsTheLoadAndChangesNothing)
{
    const QString file = fTemp.write(QStringLiteral("bad.xml"),
                                     "<?xml version=\"1.0\" encoding=\"utf-8\"?><project><config>"
                                     "<ApplicationName>Zoo</ApplicationName><VersionCode>x</VersionCode>"
                                     "<CreateThumbnail>maybe</CreateThumbnail><apkPath>/tmp/zoo.apk</apkPath>"
                                     "</config><images/></project>");
    UserConfig().setApkPath(QStringLiteral("/old.apk"));
    UserConfig().setVersionCode(7);
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    ASSERT_EQ(fPrompts->errors.size(), 1);
    EXPECT_TRUE(fPrompts->errors[0].contains(QStringLiteral("'maybe' is not a valid boolean value")));
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("New application"));
    EXPECT_EQ(UserConfig().VersionCode(), 7);
    EXPECT_EQ(UserConfig().apkPath(), QStringLiteral("/old.apk"));
    EXPECT_TRUE(fWindow->project()->projectPath().isEmpty());
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Tessaly-New application"));
    EXPECT_TRUE(actions().actLoadProject->isEnabled()) << "the busy state ends";
}

// The earlier Windows version stored its default icon's own path; the load takes the default
// icon and says so once in the status bar.
TEST_F(MainWindowTest, AProjectFromTheEarlierVersionLoadsWithTheDefaultIcon)
{
    const QString file = fTemp.file(QStringLiteral("Anna/book.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("Anna")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_TEST_DATA_DIR "/project.earlier-version.xml"), file));
    const QStringList pictures = {WritePicture(fTemp, QStringLiteral("Anna/beach.jpg"), 30, 20, qRgb(0, 0, 200)),
                                  WritePicture(fTemp, QStringLiteral("Anna/hill.jpg"), 30, 20, qRgb(0, 200, 0))};
    UserConfig().setApplicationIcon(QStringLiteral("/mine.png"));
    fPrompts->files << file;
    actions().actLoadProject->trigger();
    EXPECT_TRUE(fPrompts->errors.isEmpty());
    EXPECT_EQ(UserConfig().applicationIcon(), QString());
    EXPECT_EQ(UserConfig().ApplicationName(), QStringLiteral("Anna's Book"));
    EXPECT_EQ(strip().paths(), pictures);
    EXPECT_EQ(fWindow->statusBar()->currentMessage(),
              LangFormat(lang::lsEarlierIconReplaced, {QStringLiteral("C:\\Program Files (x86)\\Tessaly\\default_icon.png")}));
}

TEST_F(MainWindowTest, ClosingAsksAboutUnsavedChangesAndExitDoesNot)
{
    addThroughDialog({picture(QStringLiteral("a.png"))});
    fPrompts->answers << pbCancel;
    EXPECT_FALSE(closeWindow());
    fPrompts->answers << pbYes;
    fPrompts->files << QString(); // the save dialog, cancelled: the window closes anyway
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(fPrompts->asked.size(), 2);
    EXPECT_EQ(fPrompts->asked[0].text, LangFormat(lang::lsSaveBeforeClose, {QStringLiteral("New application")}));
}

TEST_F(MainWindowTest, DropsAddPicturesAndFoldersAndHelpOpensThroughTheSeam)
{
    const QString single = picture(QStringLiteral("one.png"));
    WritePicture(fTemp, QStringLiteral("folder/page 10.png"), 20, 20, qRgb(0, 0, 200));
    WritePicture(fTemp, QStringLiteral("folder/page 2.gif"), 20, 20, qRgb(0, 0, 200));
    fTemp.write(QStringLiteral("folder/notes.txt"), "not a picture");
    fTemp.write(QStringLiteral("folder/sub/deep.png"), "never entered");
    fWindow->DropFiles({single, fTemp.file(QStringLiteral("folder")), fTemp.file(QStringLiteral("folder/notes.txt"))});
    EXPECT_EQ(strip().paths(), QStringList({single, fTemp.file(QStringLiteral("folder/page 2.gif")),
                                            fTemp.file(QStringLiteral("folder/page 10.png"))}));

    actions().actHelp->trigger();
    ASSERT_EQ(fPrompts->opened.size(), 1);
    EXPECT_TRUE(fPrompts->opened[0].toLocalFile().endsWith(LangText(lang::lsDocHelp)));
}

// About links the help page; without a desktop opener the person is told where it is.
TEST_F(MainWindowTest, AboutLinksTheHelpPageAndAMissingOpenerIsTold)
{
    const QString help = GetExeFolder() + QStringLiteral("help/index.html");
    fPrompts->answers << pbOk << pbOk;
    actions().actAbout->trigger();
    ASSERT_EQ(fPrompts->asked.size(), 1);
    EXPECT_TRUE(fPrompts->asked[0].text.contains(QStringLiteral("<a href=\"%1\">").arg(help.toHtmlEscaped())))
        << fPrompts->asked[0].text.toStdString();
    EXPECT_TRUE(fPrompts->asked[0].text.contains(LangText(lang::lsAboutProgram)));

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
    QSignalSpy finished(fWindow->project(), &TProjectController::archiveWorkFinished);
    fPrompts->files << archive;
    fPrompts->answers << pbOk; // "exported"
    actions().actExportProject->trigger();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.takeFirst().at(0).toBool(), true) << fPrompts->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fWindow->project()->projectPath(), fTemp.file(QStringLiteral("out/Trip.xml")));

    QDir(fTemp.file(QStringLiteral("pictures"))).removeRecursively();
    fPrompts->files << archive;
    fPrompts->answers << pbOk; // "unpacked"
    actions().actImportProject->trigger();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(fPrompts->errors.isEmpty()) << fPrompts->errors.join(QLatin1Char('\n')).toStdString();
    const QString folder = GetUserDataFolder() + QStringLiteral("Import/") + title;
    EXPECT_EQ(strip().paths(), QStringList({folder + QStringLiteral("/a.png"), folder + QStringLiteral("/b.png")}));
    EXPECT_EQ(fWindow->project()->projectPath(), folder + QStringLiteral("/Trip.xml"));
    QDir(folder).removeRecursively();
}
