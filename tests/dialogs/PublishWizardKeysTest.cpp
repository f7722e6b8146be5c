/*
 * Tests of the wizard's first pages: checking the pictures, then creating, opening and choosing
 * key stores and keys, and reporting their failures, plus loading the window's translation file.
 * The tests work through the WizardTest fixture. Key store work runs in the background, so each
 * test calls WaitIdle() or OpenStore before it checks the page. Errors land in fPrompts->errors,
 * with the key tool's report in the matching entry of errorDetails. UserConfig() shows that a
 * store's path and password are stored only once the store is accepted.
 */
#include "WizardFixture.h"

#include "uLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

using namespace wizardtest;

// Opening on two missing pictures and a text named .jpg names all three in one message before
// any key store step; Next stays on the first page until they are back.
TEST_F(WizardTest, NamesEveryFaultyPictureAtOnceAndWaitsForThem)
{
    // Two paths that do not exist and a text file named .jpg are mixed among real pictures.
    const QString gone1 = fTemp.file(QStringLiteral("gone 1.jpg"));
    const QString gone2 = fTemp.file(QStringLiteral("gone 2.png"));
    const QString notes = fTemp.write(QStringLiteral("notes.jpg"), "These are my holiday notes.\n");
    TfrmPublish &w = Show({sPictures[0], gone1, notes, sPictures[1], gone2});
    // The pictures are checked in the background, so the test waits for the single combined error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fPrompts->errors.isEmpty(); }));
    ASSERT_EQ(fPrompts->errors.size(), 1);
    const QString &text = fPrompts->errors[0];
    for (const QString &path : {gone1, notes, gone2})
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    // A good picture is not named in the message.
    EXPECT_FALSE(text.contains(sPictures[0]));
    EXPECT_TRUE(fPrompts->errorDetails[0].contains(QStringLiteral("not found")));
    EXPECT_TRUE(fPrompts->errorDetails[0].contains(QStringLiteral("not a picture")));
    EXPECT_EQ(Page(), pgSelectKeystore);

    // Next while the faulty pictures remain checks them again, stays on page 0 and raises a second
    // error.
    w.SelectKeystore->rbCreateNewStore->click();
    w.btnNext->click();
    EXPECT_EQ(Page(), pgSelectKeystore);
    ASSERT_EQ(fPrompts->errors.size(), 2);

    // Writing real 60x40 images to all three paths lets the next Next go on without another error.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const QString &path : {gone1, notes, gone2})
        ASSERT_TRUE(picture.save(path));
    w.btnNext->click();
    EXPECT_EQ(Page(), pgNewKey);
    EXPECT_EQ(fPrompts->errors.size(), 2);
}

// A new store made through page 2, offered again on page 0 after Back, opens without page 1.
TEST_F(WizardTest, CreatesANewKeyStoreAndOffersItAgain)
{
    // The earlier new store lies in "keys", and the proposed location is default.key in that same
    // folder.
    UserConfig().setNewKeyStorePath(fTemp.file(QStringLiteral("keys/earlier.key")));
    QDir().mkpath(fTemp.file(QStringLiteral("keys")));
    TfrmPublish &w = Show();
    w.SelectKeystore->rbCreateNewStore->click();
    // The existing store's location field is disabled while "create new" is chosen.
    EXPECT_FALSE(w.SelectKeystore->edtLocation->isEnabled());
    ASSERT_TRUE(w.btnNext->isEnabled());
    w.btnNext->click();

    ASSERT_EQ(Page(), pgNewKey);
    TNewKeyPage &p = *w.NewKey;
    const QString location = QDir::toNativeSeparators(fTemp.file(QStringLiteral("keys/default.key")));
    EXPECT_EQ(p.edtNewLocation->text(), location);
    // Nothing is proposed: the person's own password, masked while typed.
    EXPECT_TRUE(p.edtNewPassword->text().isEmpty());
    EXPECT_TRUE(p.edtNewConfirm->text().isEmpty());
    EXPECT_NE(p.edtCN->text(), QStringLiteral("zenvo"));
    EXPECT_FALSE(p.chkShowPswd->isChecked());
    EXPECT_EQ(p.edtNewPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_EQ(Hint(), LangText(lang::lsNoPassword));
    p.chkShowPswd->click();
    EXPECT_EQ(p.edtNewPassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(p.edtNewConfirm->echoMode(), QLineEdit::Normal);

    // A five-character password is refused as too short, while "Own pass 1" below is accepted.
    p.edtNewPassword->setText(QStringLiteral("five5"));
    p.edtNewConfirm->setText(QStringLiteral("five5"));
    EXPECT_EQ(Hint(), LangText(lang::lsPasswordTooShort));
    EXPECT_FALSE(w.btnNext->isEnabled());
    p.edtNewConfirm->clear();
    p.edtNewPassword->setText(QStringLiteral("Own pass 1"));
    EXPECT_EQ(Hint(), LangText(lang::lsPasswordMismatch));
    p.edtNewConfirm->setText(QStringLiteral("Own pass 1"));
    // With the owner name cleared, the hint asks for an owner field and the focus goes to it; a
    // country alone is then enough to clear the hint.
    p.edtCN->clear();
    EXPECT_EQ(Hint(), LangText(lang::lsNoOwnerField));
    EXPECT_EQ(w.focusWidget(), p.edtCN);
    p.edtC->setText(QStringLiteral("DE"));
    EXPECT_TRUE(Hint().isEmpty());

    w.btnNext->click();
    EXPECT_TRUE(w.isBusy());
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_FALSE(w.btnBack->isEnabled());
    EXPECT_FALSE(p.isEnabled());
    EXPECT_EQ(w.lblBusy->text(), LangText(lang::lsCreatingKeyStore));
    // A click on the disabled Next during creation is dropped.
    QTest::mouseClick(w.btnNext, Qt::LeftButton); // dropped, not queued behind the creation
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Page(), pgCreateAndSign) << fPrompts->errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(location).isFile());
    EXPECT_EQ(UserConfig().keyStorePath(), location);
    EXPECT_EQ(UserConfig().newKeyStorePath(), location);
    EXPECT_EQ(UserConfig().keyStorePassword(), QStringLiteral("Own pass 1"));
    // After saving, the password is not in the config file but is kept in the secret store.
    UserConfig().SaveConfigs();
    EXPECT_FALSE(testsupport::ReadAll(UserConfig().UserConfigFilePath()).contains("Own pass 1"));
    EXPECT_EQ(fSecrets.read(QStringLiteral("keyStorePassword")), QStringLiteral("Own pass 1"));

    // Back reopens page 0 set to the new store and its password, and Next then skips the key page
    // because the store's key is found.
    w.btnBack->click();
    ASSERT_EQ(Page(), pgSelectKeystore);
    EXPECT_TRUE(w.SelectKeystore->rbUseExistsStore->isChecked());
    EXPECT_EQ(w.SelectKeystore->edtLocation->text(), location);
    EXPECT_EQ(w.SelectKeystore->edtPassword->text(), QStringLiteral("Own pass 1"));
    w.btnNext->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page(), pgCreateAndSign) << "the key named after the store is found without page 1";
}

TEST_F(WizardTest, OpensExistingStoresByTheirOwnKeyOrByTheAliasList)
{
    // The books store goes straight to the application page. The shelf store holds two keys, so it
    // stops on the key page with the aliases listed in order.
    const struct {
        QString store;
        QString password;
        int page;
        QStringList aliases;
    } cases[] = {
        {sBooksStore, testsupport::BookKeyPassword, pgCreateAndSign, {}},
        {ShelfStore(), ShelfPassword, pgSelectKey, {QStringLiteral("first"), QStringLiteral("second")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.store.toStdString());
        UserConfig().setKeyStorePath(c.store);
        UserConfig().setKeyStorePassword(c.password);
        TfrmPublish &w = Show();
        EXPECT_TRUE(w.SelectKeystore->rbUseExistsStore->isChecked());
        EXPECT_EQ(w.SelectKeystore->edtLocation->text(), c.store);
        EXPECT_EQ(w.SelectKeystore->edtPassword->text(), c.password);
        // Enter in the store password acts as Next.
        QTest::keyClick(w.SelectKeystore->edtPassword, Qt::Key_Return); // Enter is Next here
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Page(), c.page);
        if (c.page == pgSelectKey) {
            QStringList listed;
            for (int i = 0; i < w.SelectKey->cbbSelectKey->count(); ++i)
                listed << w.SelectKey->cbbSelectKey->itemText(i);
            EXPECT_EQ(listed, c.aliases);
            EXPECT_EQ(w.SelectKey->cbbSelectKey->currentIndex(), 0);
            EXPECT_EQ(Hint(), LangText(lang::lsNoKeyPassword));
            // The second alias is picked, and the key password used is the store's own password.
            w.SelectKey->cbbSelectKey->setCurrentIndex(1);
            w.SelectKey->edtKeyPassword->setText(c.password);
            QTest::keyClick(w.SelectKey->edtKeyPassword, Qt::Key_Return);
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Page(), pgCreateAndSign);
        }
        EXPECT_TRUE(w.btnBack->isEnabled());
        // Neither store raises any question.
        EXPECT_TRUE(fPrompts->asked.isEmpty());
    }
}

// Each wrong password names what it belongs to, with the key tool's report as details.
TEST_F(WizardTest, WrongPasswordsKeepThePageAndWriteNothing)
{
    TfrmPublish &w = Show();
    w.SelectKeystore->rbUseExistsStore->click();
    w.SelectKeystore->edtLocation->setText(sBooksStore);
    // "12345" keeps Next disabled without showing a hint.
    w.SelectKeystore->edtPassword->setText(QStringLiteral("12345"));
    EXPECT_FALSE(w.btnNext->isEnabled());
    EXPECT_TRUE(Hint().isEmpty());
    QTest::keyClick(w.SelectKeystore->edtPassword, Qt::Key_Return);
    EXPECT_FALSE(w.isBusy()) << "Enter does nothing while Next is disabled";
    EXPECT_EQ(w.focusWidget(), w.SelectKeystore->edtPassword) << "but goes to the field at fault";

    // A wrong store password keeps page 0. The message names the store, the details hold the key
    // tool's failure token, and nothing is written to the settings.
    OpenStore(sBooksStore, QStringLiteral("wrong password"));
    EXPECT_EQ(Page(), pgSelectKeystore);
    ASSERT_EQ(fPrompts->errors.size(), 1);
    EXPECT_EQ(fPrompts->errors.last(), LangFormat(lang::lsWrongStorePassword, {sBooksStore}));
    EXPECT_TRUE(fPrompts->errorDetails.last().contains(QStringLiteral("KeyTool failure: wrong-store-password")))
        << fPrompts->errorDetails.last().toStdString();
    EXPECT_EQ(fPrompts->asked.last().icon, TPromptIcon::error);
    EXPECT_TRUE(UserConfig().keyStorePath().isEmpty());
    EXPECT_TRUE(UserConfig().keyStorePassword().isEmpty());
    EXPECT_TRUE(w.btnNext->isEnabled());
    EXPECT_EQ(w.focusWidget(), w.SelectKeystore->edtPassword) << "back on the field at fault";
    // The field at fault is focused with all of its text selected, ready to be retyped.
    EXPECT_EQ(w.SelectKeystore->edtPassword->selectionLength(), w.SelectKeystore->edtPassword->text().size());

    OpenStore(ShelfStore(), ShelfPassword);
    ASSERT_EQ(Page(), pgSelectKey);
    EXPECT_EQ(UserConfig().keyStorePath(), ShelfStore()) << "an accepted store is remembered";
    EXPECT_EQ(UserConfig().keyStorePassword(), ShelfPassword);
    // A wrong key password names the alias selected by default, "first".
    w.SelectKey->edtKeyPassword->setText(QStringLiteral("not the key's"));
    w.btnNext->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page(), pgSelectKey);
    ASSERT_EQ(fPrompts->errors.size(), 2);
    EXPECT_EQ(fPrompts->errors.last(), LangFormat(lang::lsWrongKeyPassword, {QStringLiteral("first")}));
    EXPECT_TRUE(fPrompts->errorDetails.last().contains(QStringLiteral("KeyTool failure: wrong-key-password")));
    EXPECT_EQ(w.focusWidget(), w.SelectKey->edtKeyPassword);
}

// A file that is no key store, or a store with nothing to sign with, is refused on page 0 with
// its own message; the wizard does not offer it again.
TEST_F(WizardTest, StoresThatCannotSignAreRefusedWithTheirReason)
{
    // A file of arbitrary bytes stands for a file that is no key store.
    const QString random = fTemp.write(QStringLiteral("random.key"), QByteArray(3000, '\x5a') + "\x01\x02");
    const QString certificate = fTemp.file(QStringLiteral("first.cer"));
    const QString certificates = fTemp.file(QStringLiteral("certificates.p12"));
    const QString keytool = GetExeFolder() + QStringLiteral("jre/bin/keytool");
    // The certificate of "first" is exported from the shelf store and imported into a PKCS12
    // store, giving a store that holds only a certificate entry and no key to sign with.
    RunTool(keytool, {QStringLiteral("-exportcert"), QStringLiteral("-keystore"), ShelfStore(), QStringLiteral("-storepass"),
                      ShelfPassword, QStringLiteral("-alias"), QStringLiteral("first"), QStringLiteral("-file"), certificate});
    const QString imported = RunTool(
        keytool, {QStringLiteral("-importcert"), QStringLiteral("-noprompt"), QStringLiteral("-storetype"),
                  QStringLiteral("PKCS12"), QStringLiteral("-keystore"), certificates, QStringLiteral("-storepass"),
                  ShelfPassword, QStringLiteral("-alias"), QStringLiteral("first"), QStringLiteral("-file"), certificate});
    ASSERT_TRUE(QFileInfo(certificates).isFile()) << imported.toStdString();
    const struct {
        QString store;
        QString message;
        // For the certificate-only store, the details are the store's listing, which names
        // "first".
        const char *details; // the key tool's report: its failure, or the listing
    } cases[] = {
        {random, LangFormat(lang::lsNotAKeyStore, {random}), "KeyTool failure: not-a-key-store"},
        {certificates, LangFormat(lang::lsKeyStoreNoKeys, {certificates}), "first, "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.store.toStdString());
        // The records are cleared so that each case counts its own single error.
        fPrompts->errors.clear();
        fPrompts->errorDetails.clear();
        Show();
        OpenStore(c.store, ShelfPassword);
        EXPECT_EQ(Page(), pgSelectKeystore);
        ASSERT_EQ(fPrompts->errors.size(), 1);
        EXPECT_EQ(fPrompts->errors[0], c.message);
        EXPECT_TRUE(fPrompts->errorDetails[0].contains(QString::fromUtf8(c.details)))
            << fPrompts->errorDetails[0].toStdString();
        EXPECT_TRUE(UserConfig().keyStorePath().isEmpty());
    }
}

// A key tool failure shows its short message with the tool's words as details and keeps page 2;
// a runtime that cannot run the tool at all sends the user to the advice and closes the wizard.
TEST_F(WizardTest, KeyStoreCreationFailuresAreReported)
{
    // A plain file where a folder is expected makes the key tool fail; the error carries its
    // exception text as details and page 2 stays.
    const QString blocker = fTemp.write(QStringLiteral("not a folder"), "x");
    TfrmPublish &w = Show();
    w.SelectKeystore->rbCreateNewStore->click();
    w.btnNext->click();
    w.NewKey->edtNewLocation->setText(blocker + QStringLiteral("/new.key"));
    w.NewKey->edtNewPassword->setText(QStringLiteral("Own pass 1"));
    w.NewKey->edtNewConfirm->setText(QStringLiteral("Own pass 1"));
    w.NewKey->edtCN->setText(QStringLiteral("Ann Lee"));
    w.btnNext->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page(), pgNewKey);
    ASSERT_EQ(fPrompts->errors.size(), 1);
    EXPECT_EQ(fPrompts->errors[0], LangText(lang::lsKeyToolCreateFailed));
    EXPECT_TRUE(fPrompts->errorDetails[0].contains(QStringLiteral("Exception"))) << fPrompts->errorDetails[0].toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(UserConfig().keyStorePath().isEmpty());

    // A replaced KeyTool.jar prints a class version error and exits 1. The wizard treats this as a
    // runtime that cannot run the tool: it shows an information message and opens the advice
    // document. It then closes as rejected.
    ReplaceTool(QStringLiteral("KeyTool.jar"),
                QStringLiteral("echo 'Exception in thread \"main\" java.lang.UnsupportedClassVersionError: KeyTool'; exit 1"));
    w.NewKey->edtNewLocation->setText(fTemp.file(QStringLiteral("new.key")));
    fPrompts->answers << pbOk;
    w.btnNext->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(fPrompts->asked.size(), 2);
    EXPECT_EQ(fPrompts->asked.last().text, LangText(lang::lsJavaRuntimeNeeded));
    EXPECT_EQ(fPrompts->asked.last().icon, TPromptIcon::information);
    EXPECT_EQ(fPrompts->opened, QList<QUrl>{QUrl::fromLocalFile(GetExeFolder() + LangText(lang::lsJavaRuntimeAdvice))});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// The window's own texts come from Language/uFrmPublish.lng when it is shown.
TEST_F(WizardTest, AppliesItsTranslationFile)
{
    const QString file = GetExeFolder() + QStringLiteral("Language/uFrmPublish.lng");
    // The file must not exist yet, so that the text checked below can only come from this write.
    ASSERT_FALSE(QFile::exists(file));
    const QString line = QStringLiteral("lblHowToBuild.Caption=Wie baue ich?\r\n");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The line is written as its raw UTF-16 code units, two bytes each, after a two-byte prefix.
    out.write(QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(line.utf16()), line.size() * 2));
    out.close();
    TfrmPublish &w = Show();
    // The file is removed right after Show, so the caption was read when the window was shown.
    QFile::remove(file);
    EXPECT_EQ(w.lblHowToBuild->title(), QStringLiteral("Wie baue ich?"));
    // The window title is the caption text with the book's name filled in.
    EXPECT_EQ(w.windowTitle(), LangFormat(lang::lsPublishCaption, {QStringLiteral("Holiday Book")}));
}
