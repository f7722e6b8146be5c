/*
 * End-to-end tests of the publish wizard's application page, its build and its result page, driven
 * through the WizardTest fixture. Each test shows the wizard with Show() and gets past the key
 * store pages, either by making a new store or with OpenStore. It then fills in or checks the
 * application page and presses Build. Answers are queued in fPrompts->answers before the click
 * that raises a question. Questions, errors, opened targets, save dialogs and their answers are
 * all recorded in fPrompts for the checks. Builds and key store work run in the background, so a
 * test calls WaitIdle() before it reads the page, and reads UserConfig() to see what the wizard
 * stored.
 */
#include "WizardFixture.h"
#include "uPublishChecks.h"

#include "uLanguage.h"
#include "uPublish.h"
#include "uWizardWidgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace wizardtest;

namespace {

// Returns the temp folder's "apps/" path in native separators with its trailing separator kept, so
// a file name can be appended directly; the destinations the page proposes are compared against
// it.
QString AppsFolder(const testsupport::TempFolder &temp) { return QDir::toNativeSeparators(temp.file(QStringLiteral("apps/"))); }

} // namespace

// The whole way: a new key store made on page 2, the build on page 3, the result on page 4,
// checked with the platform's own tools.
TEST_F(WizardTest, BuildsASignedBookWithANewKeyStore)
{
    // Page 0 with "create new" goes to page 2, where the new store's location, password,
    // confirmation and owner name are filled in before Next starts the creation.
    TfrmPublish &w = Show();
    w.SelectKeystore->rbCreateNewStore->click();
    w.btnNext->click();
    w.NewKey->edtNewLocation->setText(fTemp.file(QStringLiteral("Book Keys.key")));
    w.NewKey->edtNewPassword->setText(QStringLiteral("Own pass 1"));
    w.NewKey->edtNewConfirm->setText(QStringLiteral("Own pass 1"));
    w.NewKey->edtCN->setText(QStringLiteral("Ann Lee"));
    w.btnNext->click();
    // Creation runs in the background and the page changes only when it ends; joining the recorded
    // errors into the assertion message explains a failure.
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Page(), pgCreateAndSign) << fPrompts->errors.join(u'\n').toStdString();

    TCreateAndSignPage &p = *w.CreateAndSign;
    // The proposed destination is the apps folder plus the book's name with the .apk suffix, and
    // on this page Next is labelled Build.
    const QString destination = AppsFolder(fTemp) + QStringLiteral("Holiday Book.apk");
    EXPECT_EQ(p.edtDestPath->text(), destination);
    EXPECT_EQ(p.udVersionCode->value(), 7);
    EXPECT_EQ(w.btnNext->text(), QStringLiteral("&Build"));
    EXPECT_FALSE(p.chkEmbedAd->isChecked());
    int mostPictures = 0;
    // The build advances the progress bar as it handles pictures, so the highest value seen and
    // the bar's maximum must both equal the number of pictures.
    QObject::connect(p.pbBuild, &QProgressBar::valueChanged, [&](int value) { mostPictures = qMax(mostPictures, value); });

    // While the build runs, the entries, Next and Back are disabled and only Cancel is usable.
    w.btnNext->click();
    EXPECT_TRUE(w.isBusy());
    EXPECT_TRUE(p.pbBuild->isVisible());
    EXPECT_FALSE(p.pnlEntries->isEnabled());
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_FALSE(w.btnBack->isEnabled());
    EXPECT_TRUE(w.btnCancel->isEnabled());
    // A real mouse click on the disabled Next must be dropped, not delivered once the build ends,
    // or a second build would start.
    QTest::mouseClick(w.btnNext, Qt::LeftButton); // dropped, not queued behind the build
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Page(), pgSignResult) << fPrompts->errors.join(u'\n').toStdString();
    EXPECT_EQ(mostPictures, int(sPictures.size()));
    EXPECT_EQ(p.pbBuild->maximum(), int(sPictures.size()));

    TSignResultPage &r = *w.SignResult;
    EXPECT_EQ(r.lblSuccess->text(), LangFormat(lang::lsPublishSuccess, {QStringLiteral("Holiday Book.apk")}));
    // The size line is the file size in bytes divided by 1e6 with one decimal, e.g. 2,345,678
    // bytes gives "2.3 MB"; the literal 5 expects sPictures to hold five pictures.
    const QString made = QStringLiteral("%1: %2 MB, 5 pictures.")
                             .arg(QDir::toNativeSeparators(destination))
                             .arg(double(QFileInfo(destination).size()) / 1e6, 0, 'f', 1);
    EXPECT_EQ(r.lblBookMade->text(), made);
    EXPECT_EQ(r.lblOpenFolder->title(), LangFormat(lang::lsPublishOpenFolder, {AppsFolder(fTemp)}));
    // On the result page only OK is usable.
    EXPECT_FALSE(w.btnBack->isEnabled());
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_FALSE(w.btnCancel->isEnabled());
    EXPECT_TRUE(w.btnOK->isEnabled());
    // The settings keep the destination and the plain application type 0.
    EXPECT_EQ(UserConfig().apkPath(), destination);
    EXPECT_EQ(UserConfig().applicationType(), 0);

    // aapt's badging dump prints the package name, version code, version name and label from the
    // built manifest; they must match what the page proposed.
    const QString badging = RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), destination});
    EXPECT_TRUE(badging.contains(QStringLiteral("package: name='com.example.books.holiday' versionCode='7' versionName='1.7'")))
        << badging.toStdString();
    EXPECT_TRUE(badging.contains(QStringLiteral("application-label:'Holiday Book'"))) << badging.toStdString();
    const QString certs = RunTool(QStringLiteral("apksigner"), {QStringLiteral("verify"), QStringLiteral("--print-certs"), destination});
    // A verification that succeeded ends the output with "exit 0"; the same output prints the
    // SHA-256 digest of the signer certificate.
    EXPECT_TRUE(certs.endsWith(QStringLiteral("exit 0"))) << certs.toStdString();
    const QRegularExpressionMatch digest =
        QRegularExpression(QStringLiteral("Signer #1 certificate SHA-256 digest: ([0-9a-f]{64})")).match(certs);
    ASSERT_TRUE(digest.hasMatch()) << certs.toStdString();
    // The page shows the fingerprint with colons; with the colons removed and the text in lower
    // case it must equal apksigner's 64-hex-digit digest.
    EXPECT_EQ(r.edtFingerprint->text().remove(u':').toLower(), digest.captured(1));

    r.btnCopyFingerprint->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), r.edtFingerprint->text());
    // Each link's signal is emitted directly, and the wizard opens each target through the prompts
    // in this order: the apps folder, then three documents under the program folder whose relative
    // paths are language texts.
    for (TLinkLabel *link : {r.lblOpenFolder, r.lblOpenMarket, r.lblTestSuggest, w.lblHowToBuild})
        emit link->linkActivated(QStringLiteral("#"));
    const QList<QUrl> opened = {QUrl::fromLocalFile(fTemp.file(QStringLiteral("apps"))),
                                QUrl::fromLocalFile(GetExeFolder() + LangText(lang::lsDocPublishing)),
                                QUrl::fromLocalFile(GetExeFolder() + LangText(lang::lsDocTesting)),
                                QUrl::fromLocalFile(GetExeFolder() + LangText(lang::lsDocBuilding))};
    EXPECT_EQ(fPrompts->opened, opened);

    // OK closes the wizard as accepted.
    w.btnOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// A cancelled build and a failed one both end on page 3, ready for another try, with the old
// file at the destination; a cancelled one leaves no staging folder behind.
TEST_F(WizardTest, BuildsThatEndEarlyLeavePageThreeUsable)
{
    // Both rounds use the same setup: an old text file at the destination and a replaced
    // JarSigner.jar. In the cancelled round the replaced signer sleeps 30 seconds, which leaves
    // time to press Cancel. In the failed round it exits at once without output.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        const QString destination = fTemp.write(QStringLiteral("apps/Holiday Book.apk"), "the old book");
        JavaCommand = fRealJava;
        TfrmPublish &w = Show();
        OpenStore(sBooksStore, testsupport::BookKeyPassword);
        ASSERT_EQ(Page(), pgCreateAndSign);
        ReplaceTool(QStringLiteral("JarSigner.jar"), cancel ? QStringLiteral("exec sleep 30") : QStringLiteral("exit 0"));
        // The queued Yes answers the replace question so that the build starts.
        fPrompts->answers << pbYes;
        w.btnNext->click();
        ASSERT_EQ(fPrompts->asked.size(), 1);
        // A text file where the book goes is not an app: the question says so, No by default.
        EXPECT_EQ(fPrompts->asked[0].text, LangFormat(lang::lsDestinationNotAnApp, {destination}));
        EXPECT_EQ(fPrompts->asked[0].buttons, TPromptButtons(pbYes | pbNo | pbNoByDefault));
        EXPECT_TRUE(w.isBusy());
        if (cancel) {
            const QLabel *message = w.CreateAndSign->lblBuildMessage;
            // The wait, up to 180 seconds, ends once signing has started, so Cancel reaches the
            // build while the slow signer is running.
            ASSERT_TRUE(QTest::qWaitFor([&] { return message->text() == LangText(lang::lsProgressSigningWait); }, 180000));
            w.btnCancel->click();
            // Cancel disables itself at once and the message changes at once; the build ends
            // afterwards in the background.
            EXPECT_FALSE(w.btnCancel->isEnabled()) << "stopping already";
            EXPECT_EQ(message->text(), LangText(lang::lsBuildCancelling)) << "said at once, before the build has ended";
        }
        ASSERT_TRUE(WaitIdle());

        // Both endings return to a usable page 3, and neither may change the old file at the
        // destination.
        EXPECT_EQ(Page(), pgCreateAndSign);
        EXPECT_TRUE(w.btnNext->isEnabled());
        EXPECT_TRUE(w.btnBack->isEnabled());
        EXPECT_TRUE(w.btnCancel->isEnabled());
        EXPECT_TRUE(w.CreateAndSign->pnlEntries->isEnabled());
        EXPECT_EQ(testsupport::ReadAll(destination), QByteArray("the old book"));
        if (cancel) {
            // A cancelled build must leave no FlipImage* staging folder in the build work folder.
            EXPECT_TRUE(QDir(TPublish::BuildWorkFolder()).entryList({QStringLiteral("FlipImage*")}, QDir::Dirs).isEmpty());
            EXPECT_EQ(w.CreateAndSign->lblBuildMessage->text(), LangText(lang::lsBuildCancelled));
            EXPECT_TRUE(fPrompts->errors.isEmpty());
            // The page works as before: the next try builds.
            JavaCommand = fRealJava;
            fPrompts->answers << pbYes;
            w.btnNext->click();
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Page(), pgSignResult) << fPrompts->errors.join(u'\n').toStdString();
            const TReplaceQuestion again = ReplaceDestinationQuestion(destination);
            EXPECT_EQ(again.text, LangFormat(lang::lsDestinationExists, {destination}));
            EXPECT_EQ(again.buttons, TPromptButtons(pbYes | pbNo));
        } else {
            // A signer that exits 0 without writing anything is reported as a signing failure,
            // with that reason in the message.
            EXPECT_EQ(fPrompts->errors,
                      QStringList{LangFormat(lang::lsSignFailed, {QStringLiteral("The signing tool ended without a word.")})});
        }
        // The prompt records are cleared so that the next round's count checks start from zero.
        fPrompts->asked.clear();
        fPrompts->errors.clear();
    }
}

TEST_F(WizardTest, DecliningToReplaceTheDestinationChangesNothing)
{
    const QString destination = fTemp.write(QStringLiteral("apps/Holiday Book.apk"), "the old book");
    TfrmPublish &w = Show();
    OpenStore(sBooksStore, testsupport::BookKeyPassword);
    ASSERT_EQ(Page(), pgCreateAndSign);
    // The version name is changed on the page only; after the No, the settings still hold the old
    // "1.7", so nothing is stored unless the build goes ahead.
    w.CreateAndSign->edtVersionName->setText(QStringLiteral("2.0"));
    fPrompts->answers << pbNo;
    // Enter in the destination field acts as Next, which here raises the replace question answered
    // with No.
    QTest::keyClick(w.CreateAndSign->edtDestPath, Qt::Key_Return); // Enter in the destination is Next
    EXPECT_EQ(fPrompts->asked.size(), 1);
    EXPECT_FALSE(w.isBusy());
    EXPECT_EQ(Page(), pgCreateAndSign);
    EXPECT_TRUE(w.btnNext->isEnabled());
    EXPECT_EQ(UserConfig().VersionName(), QStringLiteral("1.7"));
    EXPECT_EQ(testsupport::ReadAll(destination), QByteArray("the old book"));
}

TEST_F(WizardTest, ApplicationPageDefaultsAndRules)
{
    // With an empty package prefix, the page falls back to its default prefix.
    UserConfig().setPackagePrefix(QString());
    // Settings that ask for ads: said once, and the plain book is built.
    UserConfig().setApplicationType(1);
    fPrompts->answers << pbOk;
    TfrmPublish &w = Show();
    OpenStore(sBooksStore, testsupport::BookKeyPassword);
    ASSERT_EQ(Page(), pgCreateAndSign);
    ASSERT_FALSE(fPrompts->asked.isEmpty());
    EXPECT_EQ(fPrompts->asked[0].text, LangText(lang::lsAdsAskedBuildsPlain));
    EXPECT_EQ(fPrompts->asked[0].icon, TPromptIcon::information);
    EXPECT_EQ(UserConfig().applicationType(), 0);
    TCreateAndSignPage &p = *w.CreateAndSign;
    EXPECT_EQ(p.edtPackagePrefix->text(), QStringLiteral("com.zenvo.image"));
    EXPECT_FALSE(p.chkEmbedAd->isChecked());
    EXPECT_FALSE(p.chkEmbedAd->isEnabled());
    EXPECT_FALSE(p.edtAdmobPublish->isEnabled());
    EXPECT_TRUE(p.lblAdsUnavailable->isVisible());
    EXPECT_EQ(p.lblAdsUnavailable->text(), LangText(lang::lsAdsUnavailable));
    EXPECT_TRUE(Hint().isEmpty());
    EXPECT_TRUE(w.btnNext->isEnabled());

    // Characters a file name cannot hold are dropped when the destination is made from the name,
    // so "a/b:c" gives abc.apk.
    p.edtMagazineName->setText(QStringLiteral("a/b:c"));
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("abc.apk"));
    // An empty name leaves the last destination in place, and the hint asks for a name.
    p.edtMagazineName->clear();
    EXPECT_EQ(Hint(), LangText(lang::lsNoApplicationName));
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("abc.apk"));
    p.edtMagazineName->setText(QStringLiteral("Book"));
    // A relative destination is refused with its own hint.
    p.edtDestPath->setText(QStringLiteral("Book.apk"));
    EXPECT_EQ(Hint(), LangText(lang::lsNotAFullPath));
    // fPrompts->files supplies the path that the save dialog returns.
    fPrompts->files << fTemp.file(QStringLiteral("chosen.apk"));
    p.btnBrowse->click();
    EXPECT_EQ(p.edtDestPath->text(), fTemp.file(QStringLiteral("chosen.apk")));
    EXPECT_TRUE(Hint().isEmpty());
    ASSERT_EQ(fPrompts->saveDialogs.size(), 1);
    EXPECT_FALSE(fPrompts->saveDialogs[0].confirmOverwrite) << "the build asks before it replaces the file";

    // Advertising that is not offered is hidden and holds nothing up; the destination then
    // starts in the applications folder when the stored one has none. The strict prompts show
    // that the settings' ads are not told twice.
    UserConfig().setApkPath(QString());
    // This wizard is built by hand so that adAds can be set before it is shown. The cleared
    // apkPath makes the destination fall back to the Applications folder under the user data
    // folder. No answer is queued.
    fWizard = std::make_unique<TfrmPublish>(sPictures);
    fWizard->adAds = false;
    fWizard->show();
    OpenStore(sBooksStore, testsupport::BookKeyPassword);
    ASSERT_EQ(Page(), pgCreateAndSign);
    EXPECT_TRUE(fWizard->CreateAndSign->chkEmbedAd->isHidden());
    EXPECT_TRUE(fWizard->CreateAndSign->grpAdCompany->isHidden());
    EXPECT_TRUE(fWizard->CreateAndSign->lblAdsUnavailable->isHidden());
    EXPECT_TRUE(fWizard->btnNext->isEnabled());
    EXPECT_EQ(fWizard->CreateAndSign->edtDestPath->text(),
              GetUserDataFolder() + QStringLiteral("Applications/Holiday Book.apk"));
}

// The format choice and the destination's suffix follow each other; the page says how large the
// book will be before it is built.
TEST_F(WizardTest, TheApplicationPageSaysTheFormatAndTheSize)
{
    TfrmPublish &w = Show();
    OpenStore(sBooksStore, testsupport::BookKeyPassword);
    ASSERT_EQ(Page(), pgCreateAndSign);
    TCreateAndSignPage &p = *w.CreateAndSign;
    const QString apk = AppsFolder(fTemp) + QStringLiteral("Holiday Book.apk");
    EXPECT_TRUE(p.rbApk->isChecked());
    // The size estimate is worked out in the background, so the test waits up to 60 seconds for
    // the label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.lblSize->text().startsWith(QStringLiteral("The book will be about")); }, 60000))
        << p.lblSize->text().toStdString();
    EXPECT_TRUE(p.btnKeepJpeg->isHidden()) << "a small book needs no switch";

    // Choosing the bundle format swaps the suffix to .aab, and later changes of name keep that
    // suffix.
    p.rbBundle->click();
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Holiday Book.aab"));
    p.edtMagazineName->setText(QStringLiteral("Trip"));
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Trip.aab")) << "the name keeps the format";
    fPrompts->files << fTemp.file(QStringLiteral("chosen.aab"));
    p.btnBrowse->click();
    ASSERT_EQ(fPrompts->saveDialogs.size(), 1);
    // The save dialog's default suffix follows the chosen format.
    EXPECT_EQ(fPrompts->saveDialogs[0].defaultSuffix, QStringLiteral("aab"));
    // Typing a path with .apk switches the format back, and the size label is worked out again.
    p.edtDestPath->setText(apk);
    EXPECT_TRUE(p.rbApk->isChecked()) << "a typed suffix is the format";
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.lblSize->text().startsWith(QStringLiteral("The book will be about")); }, 60000));
}

// A destination the person chose stays theirs through a change of name and the next build; one
// made from the name follows the name.
TEST_F(WizardTest, AChosenDestinationIsKeptOnTheNextBuild)
{
    const QString chosen = QDir::toNativeSeparators(fTemp.file(QStringLiteral("apps/Mia.apk")));
    // Two builds in a row. The first round shows that the destination follows the name until
    // Browse chooses Mia.apk; after that, changes of name leave it alone. The second round finds
    // the chosen path restored from the settings.
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "second build" : "first build");
        TfrmPublish &w = Show();
        OpenStore(sBooksStore, testsupport::BookKeyPassword);
        ASSERT_EQ(Page(), pgCreateAndSign);
        TCreateAndSignPage &p = *w.CreateAndSign;
        if (!second) {
            EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Holiday Book.apk"));
            p.edtMagazineName->setText(QStringLiteral("Holiday"));
            EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Holiday.apk")) << "made from the name";
            fPrompts->files << chosen;
            p.btnBrowse->click();
        } else {
            // The first round's build wrote the chosen file, so the second build asks before it
            // replaces it.
            fPrompts->answers << pbYes; // the book of the first build is replaced
        }
        EXPECT_EQ(p.edtDestPath->text(), chosen);
        p.edtMagazineName->setText(second ? QStringLiteral("Mia's Zoo") : QStringLiteral("Holiday Book"));
        EXPECT_EQ(p.edtDestPath->text(), chosen);
        w.btnNext->click();
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Page(), pgSignResult) << fPrompts->errors.join(u'\n').toStdString();
        EXPECT_EQ(UserConfig().apkPath(), chosen);
        // After each build, the settings record that the destination no longer follows the name.
        EXPECT_FALSE(UserConfig().book().DestinationFollowsName());
    }
    EXPECT_TRUE(QFileInfo::exists(chosen));
    // No file was made under the name-derived path of the second round's name.
    EXPECT_FALSE(QFileInfo::exists(AppsFolder(fTemp) + QStringLiteral("Mia's Zoo.apk")));

    // Typing a destination chooses it too; typing the name's own one makes it follow again.
    TfrmPublish &w = Show();
    OpenStore(sBooksStore, testsupport::BookKeyPassword);
    TCreateAndSignPage &p = *w.CreateAndSign;
    p.edtDestPath->clear();
    // keyClicks types as the user would; setText would not count as a choice. A typed destination
    // stays when the name changes.
    QTest::keyClicks(p.edtDestPath, AppsFolder(fTemp) + QStringLiteral("Typed.apk"));
    p.edtMagazineName->setText(QStringLiteral("Other"));
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Typed.apk"));
    p.edtDestPath->clear();
    // Typing exactly the name-derived path, Other.apk for the name Other, makes the destination
    // follow the name again, so a rename to Again moves it.
    QTest::keyClicks(p.edtDestPath, AppsFolder(fTemp) + QStringLiteral("Other.apk"));
    p.edtMagazineName->setText(QStringLiteral("Again"));
    EXPECT_EQ(p.edtDestPath->text(), AppsFolder(fTemp) + QStringLiteral("Again.apk"));
}

// Enter goes on from any field of a complete page; on one that is not, it goes to the field to
// fill in. Each page opens on its first empty field.
TEST_F(WizardTest, EnterGoesOnOrToTheFieldToFillIn)
{
    TfrmPublish &w = Show();
    w.SelectKeystore->rbCreateNewStore->click();
    // Enter on the radio button acts as Next.
    QTest::keyClick(w.SelectKeystore->rbCreateNewStore, Qt::Key_Return);
    ASSERT_EQ(Page(), pgNewKey);
    TNewKeyPage &k = *w.NewKey;
    // The new key page opens on its first empty field.
    EXPECT_EQ(w.focusWidget(), k.edtNewPassword) << "the proposal leaves the password empty";
    k.edtNewLocation->setText(fTemp.file(QStringLiteral("Enter.key")));
    k.edtCN->setText(QStringLiteral("Ann Lee"));
    QTest::keyClicks(k.edtNewPassword, QStringLiteral("Own pass 1"));
    // Enter on an incomplete page does not go on; it moves focus to the next field that needs
    // filling.
    QTest::keyClick(k.edtNewPassword, Qt::Key_Return);
    EXPECT_EQ(Page(), pgNewKey);
    EXPECT_EQ(w.focusWidget(), k.edtNewConfirm);
    QTest::keyClicks(k.edtNewConfirm, QStringLiteral("Own pass 2"));
    // Enter from an unrelated field goes to the field at fault, here the confirmation that
    // differs.
    k.edtVaidity->setFocus();
    QTest::keyClick(k.edtVaidity, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), k.edtNewConfirm) << "the confirmation differs";
    k.edtNewConfirm->setText(QStringLiteral("Own pass 1"));
    // Key_Enter works like Key_Return.
    QTest::keyClick(k.edtNewConfirm, Qt::Key_Enter);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Page(), pgCreateAndSign) << fPrompts->errors.join(u'\n').toStdString();

    TCreateAndSignPage &p = *w.CreateAndSign;
    // A complete page gives Next the focus, so Enter builds.
    EXPECT_EQ(w.focusWidget(), w.btnNext) << "a complete page: Enter builds";
    p.edtMagazineName->clear();
    // With the name empty, Enter from another field starts no build and focuses the name field.
    QTest::keyClick(p.edtPackageName, Qt::Key_Return);
    EXPECT_FALSE(w.isBusy());
    EXPECT_EQ(w.focusWidget(), p.edtMagazineName);
    p.edtMagazineName->setText(QStringLiteral("Holiday Book"));
    // "my-book" is refused as a package name; Enter selects the whole field so that it can be
    // retyped.
    p.edtPackageName->setText(QStringLiteral("my-book"));
    QTest::keyClick(p.edtMagazineName, Qt::Key_Return);
    EXPECT_FALSE(w.isBusy());
    EXPECT_EQ(w.focusWidget(), p.edtPackageName);
    EXPECT_EQ(p.edtPackageName->selectedText(), QStringLiteral("my-book"));
}
