/*
 * Tests the project archive. Export packs a project file and its pictures into a zip, renumbers
 * names that clash and returns the pictures it left out. Unpacking into a folder lets the project
 * file and its pictures be found again. Further tests build zips directly with libzip. Unpacking
 * must refuse entries that point outside the folder and entries that are links or devices. It must
 * also refuse damaged or foreign files, archives over a size ceiling, and data beyond the disk's
 * free room, with no folder left behind. Messages are compared against the English language table.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProjectArchive.h"
#include "uProjectFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// One entry for MakeZip, which writes the entries in vector order.
struct TZipEntry {
    QString name; // ending in "/": a folder entry
    QByteArray bytes;
    // A nonzero mode lets a test mark an entry as a link or a device.
    zip_uint32_t unixMode = 0; // 0: leave libzip's default attributes
};

// Builds a zip for a test and throws std::runtime_error on any libzip failure. A broken fixture
// therefore fails loudly and cannot pass as a refusal by the code under test.
void MakeZip(const QString &path, const std::vector<TZipEntry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create test archive");
    for (const TZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (name.endsWith('/')) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // With 0 as the last argument libzip does not free the buffer. entry.bytes stays alive
            // until zip_close reads the data below.
            zip_source_t *source = zip_source_buffer(zip, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
        }
        // The mode goes into the upper 16 bits of the external attributes, where zip keeps a Unix
        // mode.
        if (index < 0 || (entry.unixMode && zip_file_set_external_attributes(zip, zip_uint64_t(index), 0,
                                                                             ZIP_OPSYS_UNIX, entry.unixMode << 16)))
            throw std::runtime_error("cannot add test entry");
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write test archive");
}

// Entry names in archive order. A file that does not open as a zip gives a marker list, so the
// comparison shows the failure instead of crashing.
QStringList ZipEntries(const QString &path)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {QStringLiteral("<not a zip>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    // zip_discard closes without writing anything, since the archive was opened read-only.
    zip_discard(zip);
    return names;
}

// An 8 by 8 picture of one colour, so pictures of different colours have different bytes and an
// unpacked file can be matched to its source.
QByteArray Picture(Qt::GlobalColor colour, const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Hidden names are included and the result is sorted, so a stray temporary file would show up in
// the comparison.
QStringList Listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The message `id` up to its second argument, which is a reason given by the system.
QString MessageStart(int id, const QString &first)
{
    // The second argument is the character 1. Cutting the formatted message at that character
    // keeps only the text before the reason, which varies with the system.
    return LangFormat(id, {first, QStringLiteral("\x01")}).section(QChar(1), 0, 0);
}

// The message an EAppError raised by `run` carries; empty when nothing was raised.
template <typename F>
QString ErrorOf(F run)
{
    // Only EAppError is caught; any other exception escapes and fails the test.
    try {
        run();
    } catch (const EAppError &e) {
        return e.message();
    }
    return {};
}

class ProjectArchive : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded once for the whole suite, so LangFormat here gives the same text as the messages
        // the code under test raises.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }
    // gtest builds a new fixture for each test, so each test gets a fresh temporary folder.
    TempFolder fTemp;
};

} // namespace

TEST_F(ProjectArchive, PicturesTravelWithTheProject)
{
    // Three JPEGs in different colours and one PNG, so every unpacked picture can be traced to its
    // source by its bytes.
    const QByteArray pictures[] = {Picture(Qt::red, "jpeg"), Picture(Qt::green, "jpeg"), Picture(Qt::blue, "jpeg"),
                                   Picture(Qt::black, "png")};
    const QString firstA = fTemp.write(QStringLiteral("src/pics/a.jpg"), pictures[0]);
    const QString secondA = fTemp.write(QStringLiteral("src/other/a.jpg"), pictures[1]);
    const QString upperA = fTemp.write(QStringLiteral("src/upper/A.JPG"), pictures[2]);
    const QString b = fTemp.write(QStringLiteral("src/pics/b.png"), pictures[3]);
    // The name ends in .jpg but the content is text, so export must leave it out.
    const QString letter = fTemp.write(QStringLiteral("src/pics/letter.jpg"), "Dear Ann, not a picture");
    TProjectData project;
    project.book.appName = QStringLiteral("Travel book");
    project.book.versionCode = 4;
    // firstA is listed twice and /gone/x.jpg does not exist. The duplicate must be stored only
    // once.
    project.images = {firstA, secondA, firstA, upperA, QStringLiteral("/gone/x.jpg"), letter, b};
    const QString projectFile = fTemp.file(QStringLiteral("export/book.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("export")));
    WriteProjectFile(projectFile, project);
    const QByteArray projectBytes = ReadAll(projectFile);

    const QString archive = fTemp.file(QStringLiteral("export/book.vlt"));
    // The pictures left out come back in list order: the missing one and the one that is not a
    // picture.
    EXPECT_EQ(ExportProjectArchive(archive, projectFile), (QStringList{"/gone/x.jpg", letter}));
    // a.jpg from another folder becomes a (2).jpg. A.JPG clashes with a.jpg despite its case and
    // takes the next number, 3. The repeated firstA adds no entry.
    EXPECT_EQ(ZipEntries(archive), (QStringList{"book.xml", "a.jpg", "a (2).jpg", "A (3).JPG", "b.png"}));
    // Export leaves only the archive beside the project file, with no temporary file.
    EXPECT_EQ(Listing(fTemp.file(QStringLiteral("export"))), (QStringList{"book.vlt", "book.xml"}));
    EXPECT_EQ(ReadAll(projectFile), projectBytes) << "the project file beside the archive stays as it was";

    // The sources are deleted, so the pictures can only come from the unpacked folder.
    ASSERT_TRUE(QDir(fTemp.file(QStringLiteral("src"))).removeRecursively());
    const QString folder = fTemp.file(QStringLiteral("user2/Import/book"));
    UnpackProjectArchive(archive, folder);
    const QString unpacked = FindImportedProjectFile(folder, archive);
    EXPECT_EQ(unpacked, folder + QStringLiteral("/book.xml"));
    const TProjectData back = ReadProjectFile(unpacked);
    EXPECT_EQ(back.book.appName, project.book.appName);
    EXPECT_EQ(back.book.versionCode, 4);
    // Packed pictures are now listed by their names in the archive, and both firstA entries by
    // a.jpg. The two pictures left out keep their original paths.
    EXPECT_EQ(back.images, (QStringList{"a.jpg", "a (2).jpg", "a.jpg", "A (3).JPG", "/gone/x.jpg", letter, "b.png"}));
    // The two pictures left out expect no bytes: their resolved paths are in the folder, but no
    // file of that name was unpacked.
    const QByteArray contents[] = {pictures[0], pictures[1], pictures[0], pictures[2], {}, {}, pictures[3]};
    for (int i = 0; i < back.images.size(); ++i) {
        SCOPED_TRACE(back.images[i].toStdString());
        const QString picture = ResolveProjectPicture(unpacked, back.images[i]);
        EXPECT_EQ(QFileInfo(picture).absolutePath(), folder);
        EXPECT_EQ(ReadAll(picture), contents[i]);
    }
}

// A project file from someone else may list any file of the machine that unpacks it; what lies
// outside the project's folder is named, so that the import can ask before loading it.
TEST_F(ProjectArchive, PicturesOutsideTheProjectsFolderAreNamed)
{
    const QString key = fTemp.write(QStringLiteral("home/.ssh/id_rsa"), "PRIVATE KEY");
    const QString projectFile = fTemp.write(QStringLiteral("home/Import/book/book.xml"), "<project/>");
    fTemp.write(QStringLiteral("home/Import/book/a.jpg"), Picture(Qt::red, "jpeg"));
    fTemp.write(QStringLiteral("home/Import/book/sub/b.jpg"), Picture(Qt::red, "jpeg"));
    // Relative names count from the project file's folder, so sub/../a.jpg stays inside.
    // ../../.ssh/id_rsa and the absolute key path both reach the existing key outside and are
    // named as they were stored. /gone/a.jpg and ../../gone.jpg are not named.
    const QStringList stored = {QStringLiteral("a.jpg"), QStringLiteral("sub/b.jpg"), QStringLiteral("sub/../a.jpg"),
                                QStringLiteral("../../.ssh/id_rsa"), key, QStringLiteral("/gone/a.jpg"),
                                QStringLiteral("../../gone.jpg")};
    EXPECT_EQ(PicturesOutsideFolder(projectFile, stored),
              (QStringList{"../../.ssh/id_rsa", key}));
}

TEST_F(ProjectArchive, AFailedExportLeavesNoArchiveBehind)
{
    const QString archive = fTemp.write(QStringLiteral("old.vlt"), "the old archive");
    // Export fails both on a missing project file and on XML that is not well formed. The old
    // archive keeps its bytes either way.
    EXPECT_FALSE(ErrorOf([&] { ExportProjectArchive(archive, fTemp.file(QStringLiteral("missing.xml"))); }).isEmpty());
    const QString notXml = fTemp.write(QStringLiteral("broken.xml"), "<project>");
    EXPECT_FALSE(ErrorOf([&] { ExportProjectArchive(archive, notXml); }).isEmpty());
    EXPECT_EQ(ReadAll(archive), QByteArray("the old archive"));

    const QString projectFile = fTemp.file(QStringLiteral("p.xml"));
    WriteProjectFile(projectFile, TProjectData());
    // The parent folder does not exist, so the archive itself cannot be written.
    const QString unwritable = fTemp.file(QStringLiteral("no-such-folder/p.vlt"));
    const QString message = ErrorOf([&] { ExportProjectArchive(unwritable, projectFile); });
    // Only the part before the system's reason is compared.
    EXPECT_TRUE(message.startsWith(MessageStart(lang::lsArchiveWriteFailed, unwritable))) << message.toStdString();
    // No partly written or temporary archive remains next to the inputs.
    EXPECT_EQ(Listing(fTemp.path()), (QStringList{"broken.xml", "old.vlt", "p.xml"}));
}

TEST_F(ProjectArchive, HostileEntriesAreRefusedBeforeAnythingIsWritten)
{
    const QString outside = fTemp.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // Each case gives an entry name or Unix mode to refuse, and the message expected, formatted
    // with the archive path and the entry name.
    const struct {
        const char *what;
        QString name;
        zip_uint32_t unixMode;
        int message;
    } cases[] = {
        {"absolute path", outside + QStringLiteral("/evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"parent folder", QStringLiteral("../outside/evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"parent of a subfolder", QStringLiteral("sub/../../outside/evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"backslashes", QStringLiteral("..\\outside\\evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"drive", QStringLiteral("C:\\evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"drive with slash", QStringLiteral("c:/evil.txt"), 0, lang::lsArchiveEntryOutside},
        {"link", QStringLiteral("pictures"), 0120777, lang::lsArchiveEntryLink},
        {"device", QStringLiteral("tty"), 0020644, lang::lsArchiveEntryLink},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = fTemp.file(QStringLiteral("hostile.vlt"));
        // book.xml comes first, so a refusal raised only after writing would leave the folder
        // behind. The bad entry's bytes are the link target in the link case.
        MakeZip(archive, {{QStringLiteral("book.xml"), "<project/>"}, {c.name, "../outside", c.unixMode}});
        const QString folder = fTemp.file(QStringLiteral("unpack"));
        EXPECT_EQ(ErrorOf([&] { UnpackProjectArchive(archive, folder); }), LangFormat(c.message, {archive, c.name}));
        // The unpack folder is not even created, so the refusal comes before any write.
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(Listing(outside).isEmpty());
    }
}

TEST_F(ProjectArchive, EntriesInSubfoldersStayInsideTheFolder)
{
    const QString archive = fTemp.file(QStringLiteral("nested.vlt"));
    // Folder entries, an empty folder and a name with ./ parts. The ./ parts are dropped, so
    // ./a/./b.txt lands at a/b.txt.
    MakeZip(archive, {{QStringLiteral("sub/"), {}},
                      {QStringLiteral("sub/p.jpg"), "picture"},
                      {QStringLiteral("./a/./b.txt"), "b"},
                      {QStringLiteral("empty/"), {}},
                      {QStringLiteral("book.xml"), "<project/>"}});
    // The trailing slash on the target folder must not change where entries land.
    const QString folder = fTemp.file(QStringLiteral("unpack/"));
    UnpackProjectArchive(archive, folder);
    // The empty folder entry is created even though nothing goes into it.
    EXPECT_EQ(Listing(folder), (QStringList{"a", "book.xml", "empty", "sub"}));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("sub/p.jpg")), QByteArray("picture"));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("a/b.txt")), QByteArray("b"));
    // Nothing is written beside the unpack folder.
    EXPECT_EQ(Listing(fTemp.path()), (QStringList{"nested.vlt", "unpack"}));
}

TEST_F(ProjectArchive, DamagedAndForeignFilesSaySo)
{
    const QString good = fTemp.file(QStringLiteral("good.vlt"));
    // The good archive is the base for the damaged copies below: one cut to half its length and
    // one missing its last byte.
    MakeZip(good, {{QStringLiteral("book.xml"), QByteArray(2000, 'x')}});
    const QByteArray bytes = ReadAll(good);
    const struct {
        const char *what;
        QByteArray bytes; // empty: no file at all
    } cases[] = {{"truncated", bytes.left(bytes.size() / 2)},
                 {"last byte missing", bytes.left(bytes.size() - 1)},
                 {"not a zip", "<project></project>"},
                 {"missing", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = fTemp.file(QStringLiteral("bad.vlt"));
        // Removed each round, so the missing case does not find a file left by an earlier case.
        QFile::remove(archive);
        if (!c.bytes.isEmpty())
            fTemp.write(QStringLiteral("bad.vlt"), c.bytes);
        const QString folder = fTemp.file(QStringLiteral("unpack"));
        const QString message = ErrorOf([&] { UnpackProjectArchive(archive, folder); });
        // Cut, foreign and missing files all raise the same damaged-archive message.
        EXPECT_TRUE(message.startsWith(MessageStart(lang::lsArchiveDamaged, archive))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST_F(ProjectArchive, ArchivesOverTheSizeCeilingAreRefused)
{
    const QString archive = fTemp.file(QStringLiteral("big.vlt"));
    // Two entries of 600 bytes each, 1200 in all.
    MakeZip(archive,
            {{QStringLiteral("one.jpg"), QByteArray(600, 'a')}, {QStringLiteral("two.jpg"), QByteArray(600, 'b')}});
    const QString folder = fTemp.file(QStringLiteral("unpack"));
    // A ceiling of 1000 is below the 1200 bytes, so the unpack is refused. A ceiling of exactly
    // 1200 passes below.
    EXPECT_EQ(ErrorOf([&] { UnpackProjectArchive(archive, folder, 1000); }),
              LangFormat(lang::lsArchiveTooLarge, {archive, 1}));
    EXPECT_FALSE(QFileInfo::exists(folder));
    UnpackProjectArchive(archive, folder, 1200);
    EXPECT_EQ(Listing(folder), (QStringList{"one.jpg", "two.jpg"}));
}

// An archive whose headers say its entry is small while its data unpacks to far more: the bytes
// are counted as they are written, and the disk's free room bounds them before the fixed cap.
TEST_F(ProjectArchive, ALyingArchiveStopsBeforeTheDiskIsFull)
{
    // Mounting a disk needs root, so the test is skipped rather than failed without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString small = fTemp.file(QStringLiteral("small"));
    QDir().mkpath(small);
    // The 96 MB disk can hold the real 80 MB, so only a bound taken from the free room can stop
    // the unpack while more than 30 MB is still free.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=96m"), QStringLiteral("tmpfs"), small}) != 0)
        GTEST_SKIP() << "this machine does not let root mount a small disk";
    // Unmounts in its destructor, so the disk is released however the test returns.
    struct TUnmount {
        QString folder;
        ~TUnmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{small};

    const QString archive = fTemp.file(QStringLiteral("bomb.vlt"));
    // 80 MB of zeros compresses to a small entry, so the archive on disk stays small.
    MakeZip(archive, {{QStringLiteral("book.xml"), "<project/>"}, {QStringLiteral("one.jpg"), QByteArray(80 << 20, '\0')}});
    // The entry's size in its local header (offset 22) and its central directory record (24).
    QByteArray bytes = ReadAll(archive);
    // The search starts at offset 10, which skips the first entry's local header at offset 0 and
    // finds the header of one.jpg. lastIndexOf finds the last central record, which also belongs
    // to one.jpg. Both size fields get the same value, so the two headers still agree with each
    // other.
    bytes.replace(bytes.indexOf(QByteArray("PK\3\4") , 10) + 22, 4, QByteArray::fromHex("e8030000"));
    bytes.replace(bytes.lastIndexOf(QByteArray("PK\1\2")) + 24, 4, QByteArray::fromHex("e8030000"));
    fTemp.write(QStringLiteral("bomb.vlt"), bytes);

    const QString folder = small + QStringLiteral("/unpack");
    const QString message = ErrorOf([&] { UnpackProjectArchive(archive, folder); });
    EXPECT_TRUE(message.startsWith(MessageStart(lang::lsArchiveUnpackFailed, folder))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("free disk space"))) << message.toStdString();
    // More than 30 MB is still free, so the unpack stopped well before the disk was full.
    EXPECT_GT(QStorageInfo(small).bytesAvailable(), qint64(30) << 20);
}

// Export stops where an import would refuse, before anything is written; below the ceiling the
// archive is written and unpacks.
TEST_F(ProjectArchive, ExportRefusesWhatAnImportWouldRefuse)
{
    TProjectData project;
    const QByteArray one = Picture(Qt::red, "jpeg"), two = Picture(Qt::blue, "png");
    project.images = {fTemp.write(QStringLiteral("one.jpg"), one), fTemp.write(QStringLiteral("two.jpg"), two)};
    const QString projectFile = fTemp.file(QStringLiteral("p.xml"));
    WriteProjectFile(projectFile, project);
    const QString archive = fTemp.write(QStringLiteral("p.vlt"), "the old archive");
    // A ceiling equal to the pictures alone is exceeded once the project file is counted too, so
    // export refuses.
    const qint64 pictures = one.size() + two.size();
    EXPECT_EQ(ErrorOf([&] { ExportProjectArchive(archive, projectFile, pictures); }),
              LangFormat(lang::lsArchiveWouldBeTooLarge, {archive, 1}));
    // The refusal comes before the old archive is touched.
    EXPECT_EQ(ReadAll(archive), QByteArray("the old archive"));

    // The exact sum of the pictures and the project file is accepted by export, and again by
    // unpack.
    const qint64 room = pictures + QFileInfo(projectFile).size();
    ExportProjectArchive(archive, projectFile, room);
    const QString folder = fTemp.file(QStringLiteral("unpack"));
    UnpackProjectArchive(archive, folder, room);
    EXPECT_EQ(Listing(folder), (QStringList{"one.jpg", "p.xml", "two.jpg"}));
}

TEST_F(ProjectArchive, TheProjectFileIsTheLastXmlFileOfTheFolder)
{
    const QString folder = fTemp.file(QStringLiteral("unpack"));
    // A folder that does not exist gives an empty path, not an error.
    EXPECT_TRUE(FindProjectFile(folder).isEmpty()) << "no folder";
    // A folder named folder.xml, a text file and an XML file one level down: none of them is a
    // project file.
    QDir().mkpath(folder + QStringLiteral("/folder.xml"));
    fTemp.write(QStringLiteral("unpack/notes.txt"), "x");
    fTemp.write(QStringLiteral("unpack/sub/deep.xml"), "x");
    EXPECT_TRUE(FindProjectFile(folder).isEmpty()) << "folders and other files do not count";
    // FindImportedProjectFile turns the empty result into an error that names the archive.
    EXPECT_EQ(ErrorOf([&] { FindImportedProjectFile(folder, QStringLiteral("/x/a.vlt")); }),
              LangFormat(lang::lsArchiveNoProject, {QStringLiteral("/x/a.vlt")}));

    const QString a = fTemp.write(QStringLiteral("unpack/a.xml"), "x");
    EXPECT_EQ(FindProjectFile(folder), a);
    // A trailing slash on the folder gives the same path.
    EXPECT_EQ(FindProjectFile(folder + QStringLiteral("/")), a);
    const QString b = fTemp.write(QStringLiteral("unpack/B.XML"), "x");
    const QString found = FindImportedProjectFile(folder, QStringLiteral("/x/a.vlt"));
    // With a.xml and B.XML both present, either may be returned. B.XML counts as XML despite its
    // capital letters.
    EXPECT_TRUE(found == a || found == b) << found.toStdString();
}

TEST(ProjectArchiveFolder, ImportFolderIsNamedAfterTheArchive)
{
    // Import folders sit under Import/ in the user data folder.
    const QString import = GetUserDataFolder() + QStringLiteral("Import/");
    const struct {
        const char *archive;
        const char *folder;
    } cases[] = {{"/x/Book.vlt", "Book"},   {"/x/my.book.vlt", "my.book"}, {"/x/Märchen", "Märchen"},
                 {"/x/..vlt", "project"}, {"/x/...vlt", "project"},      {"/x/.vlt", "project"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(ImportFolderFor(QString::fromUtf8(c.archive)), import + QString::fromUtf8(c.folder));
    }
}
