/*
 * Tests ZipFolder, which packs a staged folder into an archive inside that same folder and names
 * its entries relative to the folder. The archive takes the destination's file name, and ZipFolder
 * returns the archive's path. Entries reads the result back with libzip as a map from entry name
 * to compression method, so a single map comparison checks which entries exist and how each was
 * packed. The first test covers the choice between storing and deflating, and which files are left
 * out. The second test shows that a missing source folder gives an empty path but still creates
 * the destination's folder.
 */
#include "TestSupport.h"
#include "uPublish.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using testsupport::TempFolder;

namespace {

// Entry name -> compression method, read back with the zip library.
std::map<std::string, int> Entries(const QString &archive)
{
    std::map<std::string, int> result;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened yields an empty map, so the comparison with the expected
    // entries fails instead of crashing.
    if (!zip)
        return result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // Keyed by entry name, so the map's order is sorted and independent of the order in which
        // ZipFolder added the entries.
        result[stat.name] = stat.comp_method;
    }
    zip_close(zip);
    return result;
}

} // namespace

TEST(ZipFolder, PacksRelativeNamesStoringAssetsAndTheResourceTable)
{
    TempFolder temp;
    // 200 copies of a 13-byte word give 2600 compressible bytes in every file, so only the packing
    // choice differs between entries.
    const QByteArray text = QByteArray("compressible ").repeated(200);
    for (const char *name : {"stage/AndroidManifest.xml", "stage/classes.dex", "stage/resources.arsc",
                             "stage/assets/images0.png", "stage/assets/sub/images.xml",
                             "stage/res/drawable/icon.png", "stage/Assets/upper.txt", "stage/.hidden"})
        temp.write(QString::fromLatin1(name), text);
    // An empty folder has no file in it, yet it must still appear as the directory entry "empty/".
    QDir().mkpath(temp.file(QStringLiteral("stage/empty")));
    // A file with the archive's own name already in the staged folder; it must not end up as an
    // entry in the new archive.
    temp.write(QStringLiteral("stage/My Book.apk"), "stale archive");

    const QString destination = temp.file(QStringLiteral("new/folder/My Book.apk"));
    const QString archive = ZipFolder(temp.file(QStringLiteral("stage")), destination);
    // The archive is made inside the staged folder under the destination's file name, not at the
    // destination path itself.
    EXPECT_EQ(archive, temp.file(QStringLiteral("stage/My Book.apk")));
    EXPECT_TRUE(QFileInfo(destination).absoluteDir().exists());

    // Directories, everything under lower-case assets/ and resources.arsc are stored;
    // "Assets/upper.txt" is deflated, so the assets match is case-sensitive, and so is icon.png
    // under res/. Neither .hidden nor "My Book.apk" appears.
    const std::map<std::string, int> expected = {
        {"AndroidManifest.xml", ZIP_CM_DEFLATE}, {"classes.dex", ZIP_CM_DEFLATE},
        {"resources.arsc", ZIP_CM_STORE},        {"assets/", ZIP_CM_STORE},
        {"assets/images0.png", ZIP_CM_STORE},    {"assets/sub/", ZIP_CM_STORE},
        {"assets/sub/images.xml", ZIP_CM_STORE}, {"res/", ZIP_CM_STORE},
        {"res/drawable/", ZIP_CM_STORE},         {"res/drawable/icon.png", ZIP_CM_DEFLATE},
        {"Assets/", ZIP_CM_STORE},               {"Assets/upper.txt", ZIP_CM_DEFLATE},
        {"empty/", ZIP_CM_STORE}};
    EXPECT_EQ(Entries(archive), expected);
}

TEST(ZipFolder, AMissingFolderGivesNoArchiveButStillMakesTheDestinationFolder)
{
    TempFolder temp;
    const QString destination = temp.file(QStringLiteral("out/x.apk"));
    EXPECT_EQ(ZipFolder(temp.file(QStringLiteral("missing")), destination), QString());
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("out"))).isDir());
}
