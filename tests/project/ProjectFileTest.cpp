#include "AppErrors.h"
#include "TestSupport.h"
#include "uProjectFile.h"

#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

TEST(ProjectFile, RoundTripsEveryValueInTheWrittenLayout)
{
    TempFolder temp;
    TProjectData project;
    project.ApplicationName = QStringLiteral("Märchen <Buch> & more");
    project.VersionCode = 7;
    project.VersionName = QStringLiteral("2.5.8-β");
    project.packageName = QStringLiteral("album");
    project.PackagePrefix = QStringLiteral("com.zenvo.image");
    project.CreateThumbnail = true;
    project.apkPath = QStringLiteral("/out/My Book.apk");
    project.images = {QStringLiteral("/pics/a \"1\".jpg"), QStringLiteral("/pics/b.png")};
    const QString path = temp.file(QStringLiteral("p.xml"));
    WriteProjectFile(path, project);

    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><config><ApplicationName>"));
    EXPECT_TRUE(bytes.contains("<CreateThumbnail><![CDATA[True]]></CreateThumbnail>"));
    EXPECT_TRUE(bytes.contains("<images><image imageSource="));

    const TProjectData back = ReadProjectFile(path);
    EXPECT_EQ(back.ApplicationName, project.ApplicationName);
    EXPECT_EQ(back.VersionCode, 7);
    EXPECT_EQ(back.VersionName, project.VersionName);
    EXPECT_EQ(back.packageName, project.packageName);
    EXPECT_EQ(back.PackagePrefix, project.PackagePrefix);
    EXPECT_TRUE(back.CreateThumbnail);
    EXPECT_EQ(back.apkPath, project.apkPath);
    EXPECT_EQ(back.images, project.images);
}

TEST(ProjectFile, ReadsLooseValuesAndRefusesABadThumbnailFlag)
{
    const struct {
        const char *flag;
        const char *versionCode;
        int thumbnails; // -1: refused
        int expectedVersion;
    } cases[] = {{"true", "3", 1, 3}, {"FALSE", "x", 0, 1}, {"2", "", 1, 1}, {"0", "12", 0, 12},
                 {"", "1", -1, 0},    {"yes", "1", -1, 0}};
    TempFolder temp;
    for (const auto &c : cases) {
        const QString path = temp.write(
            QStringLiteral("p.xml"),
            "<anyroot><config><VersionCode>" + QByteArray(c.versionCode) + "</VersionCode><CreateThumbnail>" +
                QByteArray(c.flag) + "</CreateThumbnail></config><images><image imageSource=\"/a.png\"/>"
                "<image/></images></anyroot>");
        if (c.thumbnails < 0) {
            EXPECT_THROW(ReadProjectFile(path), EAppError) << c.flag;
            continue;
        }
        const TProjectData project = ReadProjectFile(path);
        EXPECT_EQ(project.CreateThumbnail, c.thumbnails == 1) << c.flag;
        EXPECT_EQ(project.VersionCode, c.expectedVersion) << c.versionCode;
        EXPECT_EQ(project.images, (QStringList{QStringLiteral("/a.png"), QString()}));
        EXPECT_TRUE(project.ApplicationName.isEmpty());
    }
    EXPECT_THROW(ReadProjectFile(temp.file(QStringLiteral("missing.xml"))), EAppError);
}

TEST(ProjectFile, MovedPicturesAreFoundBesideTheProject)
{
    TempFolder temp;
    const QString project = temp.file(QStringLiteral("moved/p.xml"));
    const QString beside = temp.write(QStringLiteral("moved/photo.jpg"), "x");
    const QString elsewhere = temp.write(QStringLiteral("other/here.jpg"), "x");
    EXPECT_EQ(ResolveProjectPicture(project, elsewhere), elsewhere);
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("/gone/photo.jpg")), beside);
    EXPECT_EQ(ResolveProjectPicture(project, QStringLiteral("C:\\Users\\me\\photo.jpg")), beside);
}
