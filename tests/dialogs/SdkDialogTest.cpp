/*
 * Tests the dialog that stores the Android SDK folder and the check behind its mark. The fixture
 * loads the English strings, keeps the user settings in a temporary folder and installs strict
 * scripted prompts that also record each folder chooser call; TearDown destroys the dialog before
 * removing the prompts and the settings. Each test builds the dialog after setting what it should
 * read, then drives it with simulated clicks and keys and checks the edit, the mark, the stored
 * setting and the prompts used. The last test writes a translation file beside the executable and
 * removes it again.
 */
#include "AppUtils.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "uExtendDialogs.h"
#include "uFrmSetAndroidSDK.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uSettingsChecks.h"
#include "uUserConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Records the captions and start folders of the folder choosers.
class TFolderPrompts : public TScriptedPrompts {
public:
    // Parallel lists, one entry per chooser call, in call order.
    QStringList captions;
    QStringList startFolders;
    QString selectFolder(const QString &caption, const QString &folder) override
    {
        captions << caption;
        startFolders << folder;
        // The answer still comes from the script, so the recording changes nothing the dialog
        // sees.
        return TScriptedPrompts::selectFolder(caption, folder);
    }
};

class SdkDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests compare the dialog's texts with LangText, so the English strings must be loaded.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        // Settings live in this test's temporary folder, so a stored SDK path never reaches other
        // tests.
        InitUserConfig(std::make_unique<TUser>(fTemp.file(QStringLiteral("UserConfig")), nullptr));
        auto prompts = std::make_unique<TFolderPrompts>();
        prompts->strict = true;
        // A raw pointer is kept for checks; ownership passes to SetPrompts.
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
        // Cleared so a folder chosen in an earlier test cannot become the chooser's start folder.
        LastSelectedFolder.clear();
    }
    void TearDown() override
    {
        // The dialog goes first, while the prompts and settings it may still touch are installed.
        fDialog.reset();
        SetPrompts(nullptr);
        ReleaseUserConfig();
        LastSelectedFolder.clear();
    }

    // A folder holding an empty file at `aligner`, relative to it; no trailing separator.
    QString sdk(const QString &name, const QString &aligner = QStringLiteral("build-tools/34.0.0/zipalign")) const
    {
        // Writing the file also creates the folders on its path.
        fTemp.write(name + QLatin1Char('/') + aligner, "aligner");
        return fTemp.file(name);
    }

    // Builds a fresh dialog on each call, replacing the previous one, so settings must be stored
    // before calling.
    TfrmSetAndroidSDK &shown()
    {
        fDialog = std::make_unique<TfrmSetAndroidSDK>();
        fDialog->show();
        return *fDialog;
    }

    TempFolder fTemp;
    TFolderPrompts *fPrompts = nullptr;
    std::unique_ptr<TfrmSetAndroidSDK> fDialog;
};

} // namespace

// A folder counts only when absolute and holding a zipalign file under build-tools/<version>/ or
// tools/; a trailing separator is optional, a folder named zipalign does not count, and the ".exe"
// name only on Windows.
TEST_F(SdkDialog, FolderIsAnSdkWhenItHoldsTheAligner)
{
    const QString current = sdk(QStringLiteral("current"));
    const QString old = sdk(QStringLiteral("old"), QStringLiteral("tools/zipalign"));
    fTemp.write(QStringLiteral("empty/.keep"), {});
    QDir().mkpath(fTemp.file(QStringLiteral("dirAligner/tools/zipalign")));
    sdk(QStringLiteral("unversioned"), QStringLiteral("build-tools/zipalign"));
    sdk(QStringLiteral("platformTools"), QStringLiteral("platform-tools/zipalign"));
    sdk(QStringLiteral("windows"), QStringLiteral("tools/zipalign.exe"));
    const struct {
        QString path;
        bool valid;
    } cases[] = {
        {current, true},
        {current + QLatin1Char('/'), true},
        {old, true},
        {old + QLatin1Char('/'), true},
        {QString(), false},
        {QStringLiteral("current"), false}, // relative: means nothing once stored
        {fTemp.file(QStringLiteral("missing")), false},
        {fTemp.file(QStringLiteral("empty")), false},
        {fTemp.file(QStringLiteral("dirAligner")), false},
        {fTemp.file(QStringLiteral("unversioned")), false},
        {fTemp.file(QStringLiteral("platformTools")), false},
        {current + QStringLiteral("/build-tools/34.0.0/zipalign"), false}, // the aligner itself, not a folder
#ifdef Q_OS_WIN
        {fTemp.file(QStringLiteral("windows")), true},
#else
        {fTemp.file(QStringLiteral("windows")), false},
#endif
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAndroidSdkFolder(c.path), c.valid) << c.path.toStdString();
}

// With nothing stored the edit is empty and the mark shows the missing state 1; a stored valid
// folder is shown as stored, trailing separator included, with state 0.
TEST_F(SdkDialog, ShowsTheStoredFolderAndItsMark)
{
    EXPECT_TRUE(shown().edtAsPath->text().isEmpty());
    EXPECT_EQ(fDialog->pathState(), 1);
    // Tells what the folder is for: nothing, as the program aligns and signs itself.
    EXPECT_EQ(fDialog->lblTips->text(), LangText(lang::lsSdkNotNeeded));
    EXPECT_TRUE(fDialog->lblTips->text().contains(QStringLiteral("needs no Android SDK")));

    const QString folder = AddTrailingBackslash(sdk(QStringLiteral("sdk")));
    UserConfig().setAndroidSdk(folder);
    EXPECT_EQ(shown().edtAsPath->text(), folder);
    EXPECT_EQ(fDialog->pathState(), 0);
    EXPECT_EQ(fDialog->imgPathOK->toolTip(), LangText(lang::lsSdkAlignerFound));
}

// The mark follows every keystroke: Backspace drops the last letter of "sdk" so the aligner is
// missing, and typing "k/" makes the folder valid again with a trailing separator.
TEST_F(SdkDialog, MarkFollowsTheTypedPath)
{
    const QString folder = sdk(QStringLiteral("sdk"));
    TfrmSetAndroidSDK &dialog = shown();
    QTest::keyClicks(dialog.edtAsPath, folder);
    EXPECT_EQ(dialog.pathState(), 0);
    const QImage validMark = dialog.imgPathOK->pixmap().toImage();
    QTest::keyClick(dialog.edtAsPath, Qt::Key_Backspace);
    EXPECT_EQ(dialog.pathState(), 1);
    EXPECT_EQ(dialog.imgPathOK->toolTip(), LangText(lang::lsSdkAlignerMissing));
    EXPECT_FALSE(dialog.imgPathOK->pixmap().toImage() == validMark) << "the mark's image changes with it";
    QTest::keyClicks(dialog.edtAsPath, QStringLiteral("k/"));
    EXPECT_EQ(dialog.pathState(), 0) << "with a trailing separator";
}

// OK and Enter store the typed path with one trailing separator added, even for a folder without
// the aligner; an emptied edit stores nothing-empty. Cancel and Escape keep the earlier setting.
TEST_F(SdkDialog, OkStoresWithTrailingSeparatorCancelStoresNothing)
{
    const QString withAligner = sdk(QStringLiteral("sdk"));
    const QString withoutAligner = fTemp.file(QStringLiteral("plain"));
    const QString before = QStringLiteral("/before/");
    using TClose = void (*)(TfrmSetAndroidSDK &);
    // Captureless lambdas convert to the plain function pointer TClose.
    const TClose ok = [](TfrmSetAndroidSDK &d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); };
    const TClose enter = [](TfrmSetAndroidSDK &d) { QTest::keyClick(d.edtAsPath, Qt::Key_Return); };
    const TClose cancel = [](TfrmSetAndroidSDK &d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); };
    const TClose escape = [](TfrmSetAndroidSDK &d) { QTest::keyClick(d.edtAsPath, Qt::Key_Escape); };
    const struct {
        const char *name;
        QString typed;
        TClose close;
        bool accepted;
        QString stored;
    } cases[] = {
        {"OK", withAligner, ok, true, withAligner + QLatin1Char('/')},
        {"Enter", withAligner + QLatin1Char('/'), enter, true, withAligner + QLatin1Char('/')},
        {"OK without aligner", withoutAligner, ok, true, withoutAligner + QLatin1Char('/')},
        {"OK emptied", QString(), ok, true, QString()},
        {"Cancel", withAligner, cancel, false, before},
        {"Escape", withAligner, escape, false, before},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stored value, so the rejected cases can show it
        // untouched.
        UserConfig().setAndroidSdk(before);
        TfrmSetAndroidSDK &dialog = shown();
        dialog.edtAsPath->setText(c.typed);
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(UserConfig().androidSdk(), c.stored);
    }
}

// A cancelled chooser leaves the edit alone; a chosen folder replaces it with a separator added.
// Both calls use the same caption, and the chooser starts at LastSelectedFolder.
TEST_F(SdkDialog, BrowseFillsTheEditWithTheChosenFolder)
{
    const QString folder = sdk(QStringLiteral("sdk"));
    TfrmSetAndroidSDK &dialog = shown();
    dialog.edtAsPath->setText(QStringLiteral("/typed"));

    // An empty answer is how the script cancels the chooser.
    fPrompts->files = {QString()};
    QTest::mouseClick(dialog.btnBroswer, Qt::LeftButton);
    EXPECT_EQ(dialog.edtAsPath->text(), QStringLiteral("/typed")) << "a cancelled chooser changes nothing";

    LastSelectedFolder = QStringLiteral("/earlier/choice");
    fPrompts->files = {folder};
    QTest::mouseClick(dialog.btnBroswer, Qt::LeftButton);
    EXPECT_EQ(dialog.edtAsPath->text(), folder + QLatin1Char('/'));
    EXPECT_EQ(dialog.pathState(), 0);
    EXPECT_EQ(fPrompts->captions, QStringList(2, QStringLiteral("select android sdk path")));
    EXPECT_EQ(fPrompts->startFolders.last(), QStringLiteral("/earlier/choice"));
}

TEST_F(SdkDialog, LinkOpensTheDownloadPageThroughThePrompts)
{
    TfrmSetAndroidSDK &dialog = shown();
    // Clicked at the label's centre, where its link text is rendered.
    QTest::mouseClick(dialog.lblDownloadSDK, Qt::LeftButton, {}, dialog.lblDownloadSDK->rect().center());
    ASSERT_EQ(fPrompts->opened.size(), 1);
    EXPECT_EQ(fPrompts->opened[0], QUrl(AndroidSdkDownloadUrl));
    EXPECT_EQ(fPrompts->opened[0].scheme(), QStringLiteral("https"));
}

// A translation file named after the form, in the Language folder beside the executable, renames
// the label when the dialog is shown; the stored path is still shown.
TEST_F(SdkDialog, AppliesItsTranslationFileWhenShown)
{
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Language/uFrmSetAndroidSDK.lng");
    // Removes the file even when an ASSERT ends the test early.
    const auto removeFile = qScopeGuard([&file] { QFile::remove(file); });
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is written as UTF-16LE key=value text.
    out.write(QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral("lblAsPath.Caption=Pfad:")));
    out.close();
    UserConfig().setAndroidSdk(QStringLiteral("/stored/"));
    TfrmSetAndroidSDK &dialog = shown();
    EXPECT_EQ(dialog.lblAsPath->text(), QStringLiteral("Pfad:"));
    EXPECT_EQ(dialog.edtAsPath->text(), QStringLiteral("/stored/"));
}
