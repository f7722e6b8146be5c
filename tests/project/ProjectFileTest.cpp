/*
 * Tests reading and writing the project file. The written form is checked byte for byte against a
 * golden file, and loading is checked against a table of well-formed and broken bodies. Renaming
 * must change only the ApplicationName element. Stored picture, icon, destination and key-store
 * paths must resolve from the project file's folder. Load cases start from a filled project, so a
 * failed load can be seen to leave it untouched while a successful one replaces every field.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "TestSupport.h"
#include "uLanguage.h"
#include "uProjectFile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

class ProjectFile : public testing::Test {
protected:
    // Loaded once per suite, because error messages are checked by their English text.
    static void SetUpTestSuite()
    {
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }
    TempFolder fTemp;
};

// Every value as text, so one comparison names the field that differs.
QStringList Fields(const TProjectData &p)
{
    // Each value is turned into text. The optional destinationFollowsName gets three words, so an
    // unset value differs from both set ones, and images are joined with a bar.
    return {p.book.appName, QString::number(p.book.versionCode), p.book.versionName, p.book.packageName, p.book.packagePrefix,
            p.book.icon, p.book.thumbnails ? "True" : "False", p.keyStorePath, p.newKeyStorePath,
            p.book.destination, p.book.publishId, p.book.keepJpeg ? "True" : "False", QString::number(p.book.maxSide),
            p.book.destinationFollowsName ? (*p.book.destinationFollowsName ? "follows" : "chosen") : "unknown",
            p.images.join('|')};
}

TProjectData GoldenProject()
{
    TProjectData p;
    // An ampersand, angle brackets and a non-ASCII letter must survive writing and reading
    // unchanged.
    p.book.appName = QStringLiteral("Märchen & <Bilder>");
    p.book.versionCode = 12;
    p.book.versionName = QStringLiteral("2.0");
    p.book.packageName = QStringLiteral("maerchen");
    p.book.packagePrefix = QStringLiteral("com.zenvo.image");
    p.book.icon = QStringLiteral("/home/ann/icon.png");
    p.book.thumbnails = true;
    p.keyStorePath = QStringLiteral("/home/ann/keys/default.key");
    p.book.destination = QStringLiteral("/home/ann/out/Märchen.apk");
    p.book.publishId = QStringLiteral("pub-123");
    p.book.keepJpeg = true;
    p.book.maxSide = 2560;
    // Set to false rather than left unset: reading the golden file must give chosen, so the file
    // stores this value.
    p.book.destinationFollowsName = false;
    // Quotes in a picture path must come back as part of the path.
    p.images = {QStringLiteral("/home/ann/pics/a \"1\".jpg"), QStringLiteral("/home/ann/pics/b.png")};
    return p;
}

// What the settings hold before a load; values a load does not reach must stay these.
TProjectData Prior()
{
    TProjectData p;
    p.book.appName = QStringLiteral("Prior");
    p.book.versionCode = 5;
    p.book.versionName = QStringLiteral("5.0");
    p.book.packageName = QStringLiteral("prior");
    p.book.packagePrefix = QStringLiteral("org.prior.x");
    p.book.icon = QStringLiteral("/prior.png");
    p.book.thumbnails = true;
    p.keyStorePath = QStringLiteral("/prior.key");
    // Only this project sets newKeyStorePath. A failed load must keep it, while a successful load
    // clears it along with every other field.
    p.newKeyStorePath = QStringLiteral("/prior-new.key");
    p.book.destination = QStringLiteral("/prior.apk");
    p.book.publishId = QStringLiteral("pub-prior");
    p.book.keepJpeg = true;
    p.book.maxSide = 1920;
    p.images = {QStringLiteral("/prior.jpg")};
    return p;
}

} // namespace

TEST_F(ProjectFile, WritesTheGoldenFileAndReadsItBack)
{
    const QString golden = QStringLiteral(TESSALY_TEST_DATA_DIR "/project.golden.xml");
    TProjectData project = GoldenProject();
    // CDATA markers are removed before writing, turning this into pub-123, the value in the golden
    // file. The lower-case marker is removed too, so the match ignores case.
    project.book.publishId = QStringLiteral("pub-]]>1<![cdata[23"); // markers are dropped on save
    const QString path = fTemp.file(QStringLiteral("p.xml"));
    WriteProjectFile(path, project);
    // Compared as std::string so a failure prints both files in full.
    EXPECT_EQ(ReadAll(path).toStdString(), ReadAll(golden).toStdString());
    EXPECT_EQ(Fields(ReadProjectFile(golden)), Fields(GoldenProject()));

    project.book.thumbnails = false;
    WriteProjectFile(path, project);
    // The flag is written as the text False in CDATA, and the next element follows with no
    // whitespace between them.
    EXPECT_TRUE(ReadAll(path).contains("<CreateThumbnail><![CDATA[False]]></CreateThumbnail><keyStorePath>"));
    EXPECT_FALSE(ReadProjectFile(path).book.thumbnails);
}

TEST_F(ProjectFile, LoadRules)
{
    using TExpect = void (*)(TProjectData &);
    const struct {
        const char *name;
        const char *body; // inside the root element
        const char *error; // part of the raised message; empty: no error
        TExpect expect;    // applied to Prior() to give the expected result
    } cases[] = {
        {"plain text values, indented, letters in VersionCode",
         "\n <config>\n  <ApplicationName> Book &amp; more</ApplicationName>\n  <VersionCode>abc</VersionCode>\n"
         "  <VersionName>1.0</VersionName>\n  <CreateThumbnail>FALSE</CreateThumbnail>\n  <apkPath>/o.apk</apkPath>\n"
         " </config>\n <images>\n  <image imageSource=\"/a.jpg\"/>\n  <image/>\n </images>\n",
         "",
         [](TProjectData &p) {
             // A successful load starts from a blank project. &amp; is read as & and the leading
             // space is kept. Letters in VersionCode and FALSE for the flag leave their blank
             // values, and an image without imageSource adds an empty path.
             p = TProjectData();
             p.book.appName = " Book & more";
             p.book.versionName = "1.0";
             p.book.destination = "/o.apk";
             p.images = {"/a.jpg", ""};
         }},
        {"CDATA values, a number as thumbnail flag, a largest side that is no number",
         "<config><VersionCode><![CDATA[42]]></VersionCode><CreateThumbnail><![CDATA[2]]></CreateThumbnail>"
         "<ApplicationName/><KeepJpeg>true</KeepJpeg><MaxPictureSide>big</MaxPictureSide></config><images/>",
         "",
         [](TProjectData &p) {
             // CDATA is read like plain text. 2 counts as true for the thumbnail flag and
             // lower-case true for KeepJpeg. An empty ApplicationName gives an empty name, and a
             // MaxPictureSide that is no number keeps its blank value.
             p = TProjectData();
             p.book.versionCode = 42;
             p.book.thumbnails = true;
             p.book.keepJpeg = true;
         }},
        {"bad thumbnail flag after the icon changes nothing",
         "<config><ApplicationName>Book</ApplicationName><VersionCode>3</VersionCode><VersionName>3.0</VersionName>"
         "<packageName>book</packageName><PackagePrefix>com.a.b</PackagePrefix>"
         "<ApplicationIcon>/i.png</ApplicationIcon>"
         "<CreateThumbnail>yes</CreateThumbnail><keyStorePath>/k.key</keyStorePath><apkPath>/b.apk</apkPath>"
         "</config><images><image imageSource=\"/a.jpg\"/></images>",
         "'yes' is not a valid boolean value", [](TProjectData &) {}},
        {"empty thumbnail flag", "<config><ApplicationName>Book</ApplicationName></config><images/>",
         "'' is not a valid boolean value", [](TProjectData &) {}},
        {"no images", "<config><ApplicationName>Book</ApplicationName><CreateThumbnail>1</CreateThumbnail></config>",
         "has no \"images\" element", [](TProjectData &) {}},
        {"no config", "<images><image imageSource=\"/a.jpg\"/></images>", "has no \"config\" element",
         [](TProjectData &) {}},
        {"not well-formed", "<config><ApplicationName>Book</config><images/>", "is not valid XML",
         [](TProjectData &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The root element's name does not matter; the cases vary only the children inside it.
        const QString path =
            fTemp.write(QStringLiteral("p.xml"), QByteArray("<anyroot>") + c.body + QByteArray("</anyroot>"));
        // The error cases leave expected as Prior(). Even a bad flag found after the icon and
        // other fields were read writes nothing into the project.
        TProjectData expected = Prior();
        c.expect(expected);
        TProjectData project = Prior();
        // A missing CreateThumbnail counts as empty text, which is refused just as yes is.
        if (*c.error) {
            try {
                ReadProjectFile(path, project);
                ADD_FAILURE() << "no error";
            } catch (const EAppError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
            }
        } else {
            ReadProjectFile(path, project);
        }
        EXPECT_EQ(Fields(project), Fields(expected));
    }
    // A file that does not exist raises EAppError as well.
    EXPECT_THROW(ReadProjectFile(fTemp.file(QStringLiteral("missing.xml"))), EAppError);
}

TEST_F(ProjectFile, RenameRewritesOnlyTheApplicationName)
{
    const QString path = fTemp.file(QStringLiteral("p.xml"));
    TProjectData project = GoldenProject();
    project.book.appName = QStringLiteral("Old");
    WriteProjectFile(path, project);
    const QByteArray original = ReadAll(path);
    // The name is written inside CDATA, and a rename may replace only this element.
    const QByteArray oldElement = "<ApplicationName><![CDATA[Old]]></ApplicationName>";
    ASSERT_TRUE(original.contains(oldElement));

    // Every ]]> and CDATA-start marker is removed until none is left. For ]]]]>>>, the inner ]]>
    // goes first and leaves ]]>>, which then loses its marker and gives >. An empty name gives
    // empty CDATA.
    const struct {
        const char *name;
        const char *written;
    } cases[] = {{"Neues Buch ä", "Neues Buch ä"},
                 {"a ]]> b <![cdata[ c", "a  b  c"},
                 {"]]]]>>>", ">"},
                 {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The original bytes are restored before each case, so every rename starts from the same
        // file.
        fTemp.write(QStringLiteral("p.xml"), original);
        WriteApplicationName(path, QString::fromUtf8(c.name));
        QByteArray expected = original;
        // Everything except the element's content must stay byte for byte as it was written.
        expected.replace(oldElement, QByteArray("<ApplicationName><![CDATA[") + c.written + "]]></ApplicationName>");
        EXPECT_EQ(ReadAll(path).toStdString(), expected.toStdString());
    }
}

TEST_F(ProjectFile, RenameLeavesFilesWithoutTheElementAlone)
{
    // A file without config, and one whose config lacks ApplicationName, are left untouched; no
    // element is added to either.
    for (const char *body : {"<project><images/></project>", "<project><config><VersionCode>2</VersionCode>"
                                                              "</config><images/></project>"}) {
        SCOPED_TRACE(body);
        const QString path = fTemp.write(QStringLiteral("p.xml"), body);
        WriteApplicationName(path, QStringLiteral("New"));
        EXPECT_EQ(ReadAll(path), QByteArray(body));
    }
    const QString broken = fTemp.write(QStringLiteral("broken.xml"), "<project><config>");
    // Broken XML raises EAppError and the file keeps its bytes. A missing file raises and is not
    // created.
    EXPECT_THROW(WriteApplicationName(broken, QStringLiteral("New")), EAppError);
    EXPECT_EQ(ReadAll(broken), QByteArray("<project><config>"));
    EXPECT_THROW(WriteApplicationName(fTemp.file(QStringLiteral("gone.xml")), QStringLiteral("New")), EAppError);
    EXPECT_FALSE(QFileInfo::exists(fTemp.file(QStringLiteral("gone.xml"))));
}

TEST_F(ProjectFile, MovedPicturesAreFoundBesideTheProject)
{
    const QString project = fTemp.file(QStringLiteral("moved/p.xml"));
    const QString beside = fTemp.write(QStringLiteral("moved/photo.jpg"), "x");
    const QString below = fTemp.write(QStringLiteral("moved/sub/deep.jpg"), "x");
    const QString elsewhere = fTemp.write(QStringLiteral("other/here.jpg"), "x");
    // A path that exists is returned unchanged.
    EXPECT_EQ(ResolveProjectPicture(project, elsewhere), elsewhere);
    // A missing absolute path, in Unix or Windows form, falls back to the file of the same name
    // beside the project.
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("/gone/photo.jpg")), beside);
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("C:\\Users\\me\\photo.jpg")), beside);
    // Relative paths count from the project's folder, whatever the working folder is.
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("photo.jpg")), beside);
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("sub/deep.jpg")), below);
}

// Earlier versions stored the default icon's own Windows path; such an icon, or one found nowhere,
// is the default icon, and the caller is told which stored path was dropped.
TEST_F(ProjectFile, AnIconFromAnEarlierVersionOrFoundNowhereIsTheDefault)
{
    QByteArray earlier = ReadAll(QStringLiteral(TESSALY_TEST_DATA_DIR "/project.earlier-version.xml"));
    // The file has CRLF line ends and a stored icon path, so each case can replace that path.
    ASSERT_TRUE(earlier.contains("\r\n"));
    const QByteArray storedIcon = "C:\\Program Files (x86)\\Tessaly\\default_icon.png";
    ASSERT_TRUE(earlier.contains(storedIcon));
    fTemp.write(QStringLiteral("book/mine.png"), "x");
    fTemp.write(QStringLiteral("book/art/default_icon.png"), "x");
    // The stored default path, a file named default_icon.png in any folder or letter case, and a
    // path found nowhere all become the default icon and are reported. A Windows path whose file
    // name exists beside the project resolves there. An empty path stays the default and nothing
    // is reported.
    const struct {
        const char *stored;
        const char *icon; // after the load, under the temporary folder; empty: the default icon
        bool replaced;
    } cases[] = {
        {"C:\\Program Files (x86)\\Tessaly\\default_icon.png", "", true},
        {"art/default_icon.png", "", true},
        {"D:\\Art\\DEFAULT_ICON.PNG", "", true},
        {"C:\\Users\\Anna\\gone.png", "", true},
        {"C:\\Users\\Anna\\mine.png", "book/mine.png", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString path =
            fTemp.write(QStringLiteral("book/p.xml"), QByteArray(earlier).replace(storedIcon, QByteArray(c.stored)));
        TProjectData project = ReadProjectFile(path);
        EXPECT_EQ(project.book.appName, QStringLiteral("Anna's Book"));
        EXPECT_TRUE(project.book.thumbnails);
        EXPECT_EQ(project.images.size(), 2);
        // Returns the stored path that was dropped, or empty when none was.
        const QString replaced = ResolveProjectPaths(path, project);
        EXPECT_EQ(replaced, c.replaced ? QString::fromUtf8(c.stored) : QString());
        // The default icon is represented by an empty icon path.
        EXPECT_EQ(project.book.icon, *c.icon ? fTemp.file(QString::fromUtf8(c.icon)) : QString());
    }
}

TEST_F(ProjectFile, TheIconDestinationAndKeyStoreCountFromTheProjectsFolder)
{
    const QString folder = fTemp.file(QStringLiteral("book"));
    const QString icon = fTemp.write(QStringLiteral("book/art/icon.png"), "x");
    TProjectData project;
    project.book.icon = QStringLiteral("art/icon.png");
    // Counted from the book folder, ../apps/book.apk becomes apps/book.apk under the temporary
    // folder.
    project.book.destination = QStringLiteral("../apps/book.apk");
    project.keyStorePath = QStringLiteral("/keys/books.key");
    ResolveProjectPaths(folder + QStringLiteral("/p.xml"), project);
    EXPECT_EQ(project.book.icon, icon);
    EXPECT_EQ(project.book.destination, fTemp.file(QStringLiteral("apps/book.apk")));
    // An absolute key-store path is kept as stored.
    EXPECT_EQ(project.keyStorePath, QStringLiteral("/keys/books.key"));
    // Resolving does not fill in newKeyStorePath.
    EXPECT_EQ(project.newKeyStorePath, QString());
}
