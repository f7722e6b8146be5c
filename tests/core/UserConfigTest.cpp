/*
 * Checks TUser's saving and loading of the user settings file. It covers defaults on first start,
 * the rules for missing or malformed elements, keeping the key-store password out of the file
 * through a secret store, setting aside an unreadable file, and whether the package destination
 * follows the application name. Each test works in a temporary folder two levels below a path that
 * does not exist yet, with an in-memory secret store. The usual order is construct, LoadConfigs,
 * change, SaveConfigs.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uLanguage.h"
#include "uSecretStore.h"
#include "uUserConfig.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Wraps elements in the XML declaration and the Configs root, as a settings file holds them.
QByteArray Configs(const QByteArray &elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configs>" + elements + "</Configs>";
}

class UserConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loads the English strings, so messages such as the set-aside notice contain readable
        // text.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }
    // The file's path without its extension. TUser adds ".xml", and the set-aside copies add
    // ".xml.bad" and so on.
    QString base() const { return fTemp.file(QStringLiteral("deep/er/UserConfig")); }
    QString file() const { return base() + QStringLiteral(".xml"); }
    // Writes the contents as the settings file, then builds a user with the memory secret store
    // and loads it once.
    std::unique_ptr<TUser> load(const QByteArray &contents)
    {
        fTemp.write(QStringLiteral("deep/er/UserConfig.xml"), contents);
        auto user = std::make_unique<TUser>(base(), &fSecrets);
        user->LoadConfigs();
        return user;
    }

    TempFolder fTemp;
    TMemorySecretStore fSecrets;
};

} // namespace

TEST_F(UserConfigTest, FirstStartHasDefaultsCreatesTheFolderAndSavesTheGoldenFile)
{
    // The "deep/er" folders do not exist before this line; the check below expects the constructor
    // to create them.
    TUser user(base(), &fSecrets);
    EXPECT_TRUE(QFileInfo(file()).absoluteDir().exists());
    user.LoadConfigs();
    EXPECT_EQ(user.ApplicationName(), QStringLiteral("New livewallpaper"));
    EXPECT_EQ(user.PackagePrefix(), QStringLiteral("com.zenvo.livewallpaper"));
    EXPECT_EQ(user.VersionCode(), 1);
    EXPECT_EQ(user.VersionName(), QStringLiteral("1.0"));
    EXPECT_FALSE(user.showThumbnail());
    EXPECT_EQ(user.applicationType(), 0);
    EXPECT_TRUE(user.apkPath().isEmpty());

    // Saving the defaults must give the stored first-start file byte for byte, so any change to
    // order, spelling or default values shows up here.
    user.SaveConfigs();
    EXPECT_EQ(ReadAll(file()), ReadAll(QStringLiteral(TESSALY_TEST_DATA_DIR "/UserConfig.first-start.xml")));
}

TEST_F(UserConfigTest, LoadRulesForMissingAndMalformedElements)
{
    // Mixes an unparsable number, an upper-case boolean, an element without CDATA, a value with
    // blanks at both ends and an unknown element.
    auto user = load(Configs("<VersionCode><![CDATA[abc]]></VersionCode>"
                             "<showThumbnail><![CDATA[TRUE]]></showThumbnail>"
                             "<applicationType>1</applicationType>"
                             "<apkPath><![CDATA[ /out/My Book.apk ]]></apkPath>"
                             "<Unknown><![CDATA[dropped]]></Unknown>"));
    EXPECT_EQ(user->VersionCode(), 1);                       // not a number: default stays
    EXPECT_TRUE(user->showThumbnail());                       // any letter case
    EXPECT_EQ(user->applicationType(), 1);                    // plain text is read too
    EXPECT_EQ(user->apkPath(), QStringLiteral(" /out/My Book.apk "));
    // A missing text element sets its value to empty, while a missing number or boolean keeps the
    // default.
    EXPECT_EQ(user->ApplicationName(), QString());            // missing text element clears
    EXPECT_EQ(user->VersionName(), QString());
    EXPECT_FALSE(user->keepJpeg());                           // files from before the option: off
    EXPECT_EQ(user->maxPictureSide(), 0);

    user->SaveConfigs();
    const QByteArray saved = ReadAll(file());
    // Booleans are written back in lower case and unknown elements are not kept.
    EXPECT_TRUE(saved.contains("<showThumbnail><![CDATA[true]]></showThumbnail>"));
    EXPECT_FALSE(saved.contains("Unknown"));
}

TEST_F(UserConfigTest, BooleansAndIntegersKeepTheirValueOnAnythingElse)
{
    const struct {
        const char *text;
        bool expected;
    } cases[] = {{"true", true}, {"False", false}, {"yes", true}, {"1", true}, {"", true}};
    for (const auto &c : cases) {
        auto user = load(Configs("<showThumbnail><![CDATA[" + QByteArray(c.text) + "]]></showThumbnail>"
                                 "<VersionCode><![CDATA[" + QByteArray(c.text) + "]]></VersionCode>"));
        // Different values go in before the second load, so the result shows whether the file's
        // text replaced them or left them.
        user->setShowThumbnail(true);
        user->setVersionCode(7);
        user->LoadConfigs();
        EXPECT_EQ(user->showThumbnail(), c.expected) << c.text;
        // Only "1" is a number: the version code becomes 1, and every other text leaves the 7 set
        // just before.
        EXPECT_EQ(user->VersionCode(), QByteArray(c.text) == "1" ? 1 : 7) << c.text;
    }
}

TEST_F(UserConfigTest, PasswordNeverReachesTheFile)
{
    {
        TUser user(base(), &fSecrets);
        // Blanks, quotes and an accent test that the value comes back exactly from the secret
        // store.
        user.setKeyStorePassword(QStringLiteral("s3 \"cr\" ét"));
        user.SaveConfigs();
    }
    const QByteArray saved = ReadAll(file());
    // The file always has the element, with empty CDATA; the value goes to the secret store.
    EXPECT_TRUE(saved.contains("<keyStorePassword><![CDATA[]]></keyStorePassword>"));
    EXPECT_FALSE(saved.contains("s3"));

    // A new user reading the same file finds the password in the shared store.
    TUser again(base(), &fSecrets);
    again.LoadConfigs();
    EXPECT_EQ(again.keyStorePassword(), QStringLiteral("s3 \"cr\" ét"));

    // Saving an empty password removes the entry from the store rather than storing an empty one.
    again.setKeyStorePassword(QString());
    again.SaveConfigs();
    EXPECT_FALSE(fSecrets.read(QStringLiteral("keyStorePassword")).has_value());
}

TEST_F(UserConfigTest, ClearTextPasswordOfAnOldFileMovesToTheSecretStore)
{
    // A file from before the secret store holds the password in clear. Loading takes it into
    // memory, and the next save moves it to the store and leaves it out of the file.
    auto user = load(Configs("<keyStorePassword><![CDATA[old-secret]]></keyStorePassword>"));
    EXPECT_EQ(user->keyStorePassword(), QStringLiteral("old-secret"));
    user->SaveConfigs();
    EXPECT_FALSE(ReadAll(file()).contains("old-secret"));
    EXPECT_EQ(fSecrets.read(QStringLiteral("keyStorePassword")), QStringLiteral("old-secret"));
}

TEST_F(UserConfigTest, WithoutASecretStoreThePasswordStaysInMemoryOnly)
{
    // With no secret store, saving writes an empty element and the password lives only in this
    // object.
    TUser user(base(), nullptr);
    user.setKeyStorePassword(QStringLiteral("pw"));
    user.SaveConfigs();
    EXPECT_EQ(user.keyStorePassword(), QStringLiteral("pw"));
    EXPECT_FALSE(ReadAll(file()).contains("pw"));
}

TEST_F(UserConfigTest, UnreadableFileIsSetAsideAndDefaultsStay)
{
    const QByteArray broken = "<Configs><ApplicationName>unclosed";
    // The first pass sets the broken file aside as ".xml.bad". The second pass finds that name
    // taken and uses ".xml.bad.1".
    for (const char *aside : {".xml.bad", ".xml.bad.1"}) {
        fTemp.write(QStringLiteral("deep/er/UserConfig.xml"), broken);
        TUser user(base(), &fSecrets);
        // The returned notice names the new file. The settings file is gone and the defaults stay
        // in memory.
        const QString notice = LoadConfigsOrSetAside(user);
        EXPECT_TRUE(notice.contains(QLatin1String(aside))) << notice.toStdString();
        EXPECT_EQ(ReadAll(base() + QLatin1String(aside)), broken);
        EXPECT_FALSE(QFileInfo::exists(file()));
        EXPECT_EQ(user.ApplicationName(), QStringLiteral("New livewallpaper"));
    }
    TUser fine(base(), &fSecrets);
    // With no settings file left, loading succeeds and the notice is empty.
    EXPECT_EQ(LoadConfigsOrSetAside(fine), QString());
}

TEST_F(UserConfigTest, FailedSaveRaisesAndKeepsValuesInMemory)
{
    TUser user(base(), &fSecrets);
    QDir().mkpath(file()); // a folder where the file should be: no write can succeed
    user.setApplicationName(QStringLiteral("Kept"));
    // The failed save raises, and the value set before it stays in memory.
    EXPECT_THROW(user.SaveConfigs(), EAppError);
    EXPECT_EQ(user.ApplicationName(), QStringLiteral("Kept"));
}

// A destination made from the name follows it; one the person chose is kept. Settings from
// before this was kept do not say: there the destination's own name tells.
TEST_F(UserConfigTest, TheDestinationFollowsTheNameUnlessChosen)
{
    // A null stored text means the file has no apkPathFollowsName element. Then the destination
    // follows when it is empty or its file name equals the application name plus ".apk", with
    // either kind of path separator. An element saying true or false decides regardless of the
    // path.
    const struct {
        const char *stored; // the element's text; null: no element
        const char *destination;
        bool follows;
    } cases[] = {
        {nullptr, "/out/My Book.apk", true},
        {nullptr, "/out/Mia.apk", false},
        {nullptr, "", true},
        {nullptr, "C:\\Books\\My Book.apk", true},
        {"", "/out/Mia.apk", false},
        {"true", "/out/Mia.apk", true},
        {"False", "/out/My Book.apk", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "none") << " " << c.destination);
        QByteArray body = "<ApplicationName><![CDATA[My Book]]></ApplicationName><apkPath><![CDATA[" +
                          QByteArray(c.destination) + "]]></apkPath>";
        if (c.stored)
            body += "<apkPathFollowsName><![CDATA[" + QByteArray(c.stored) + "]]></apkPathFollowsName>";
        auto user = load(Configs(body));
        EXPECT_EQ(user->book().DestinationFollowsName(), c.follows);
        // Once saved, the fact is kept whatever the name becomes.
        TBook book = user->book();
        // The inferred answer is written into the field before renaming, so after the rename the
        // saved flag, not the path's name, decides.
        book.destinationFollowsName = book.DestinationFollowsName();
        book.appName = QStringLiteral("Renamed");
        user->setBook(book);
        user->SaveConfigs();
        // Reads the saved file back through a new user.
        auto reread = load(ReadAll(file()));
        EXPECT_EQ(reread->book().DestinationFollowsName(), c.follows);
    }
}
