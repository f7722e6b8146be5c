/*
 * Checks the path, text, number, folder and system helpers from AppUtils.h. Most tests walk a
 * table of inputs and expected results, and stream the input on failure so the failing row is
 * named. Folder tests build trees in a TempFolder, write files with tmp.write and read them back
 * with ReadAll. Tests that need symbolic links skip themselves where MakeLink fails. The locale
 * test sets Qt's default locale to German and puts the previous default back before its checks.
 */
#include "AppUtils.h"

#include "AppErrors.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// The native separator, a backslash on Windows and a slash elsewhere, so the expected paths match
// on either build.
const QString kSep = QDir::separator();

// QFileInfo::exists follows symbolic links, so a link whose target is gone counts as absent.
bool Exists(const QString &path) { return QFileInfo::exists(path); }

// False where the file system has no symbolic links; the caller skips then.
bool MakeLink(const QString &target, const QString &link)
{
    // Checks isSymLink as well because on Windows QFile::link can succeed by making a shortcut
    // file rather than a real link.
    return QFile::link(target, link) && QFileInfo(link).isSymLink();
}

} // namespace

TEST(AppUtilsPaths, AddTrailingBackslashAddsTheSeparatorOnce)
{
    // Empty input stays empty instead of becoming a lone separator, and a separator already at the
    // end is not doubled.
    const struct { QString in, out; } cases[] = {
        {"", ""},
        {"x", "x" + kSep},
        {"x" + kSep, "x" + kSep},
        {kSep + "a" + kSep + "b", kSep + "a" + kSep + "b" + kSep},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddTrailingBackslash(c.in), c.out) << c.in.toStdString();
}

TEST(AppUtilsPaths, ExtractFileTitleDropsFolderAndLastExtension)
{
    // Only the last extension goes, so "a.tar.gz" keeps "a.tar". A leading dot counts as an
    // extension, so ".profile" has an empty title. A dot in a folder name ("dir.d/file") is not
    // taken as one. A drive prefix without a separator ("C:photo.jpg") is dropped like a folder.
    const struct { QString in, out; } cases[] = {
        {"a.tar.gz", "a.tar"}, {"name.", "name"}, {".profile", ""}, {"plain", "plain"},
        {"/home/u/pic.png", "pic"}, {"C:photo.jpg", "photo"}, {"dir.d/file", "file"},
        {"dir" + kSep + "x.y", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExtractFileTitle(c.in), c.out) << c.in.toStdString();
}

TEST(AppUtilsPaths, StripFileNameCharsRemovesTheNineCharacters)
{
    EXPECT_EQ(StripFileNameChars("a/b:c*d?e"), "abcde");
    // All nine in one run: the backslash and double quote are escaped in the literal, and the
    // space and the dot survive.
    EXPECT_EQ(StripFileNameChars("x/\\:*?\"<>|y z.png"), "xy z.png");
}

TEST(AppUtilsPaths, PathTextRefusesWildcardsQuotesAndControlCharactersOnly)
{
    // Only | " * < > ? and control characters make text invalid. Drive colons, both slash kinds,
    // spaces, ASCII punctuation and non-ASCII letters all pass. The \x1F, \x7F and trailing
    // two-byte rows probe the ends of the refused control ranges.
    const struct { QString text; bool valid; } cases[] = {
        {"C:\\Temp\\out", true}, {"/home/u/out dir", true}, {"/home/u/a~b#c%d&e(f)[g]{h}'i,j;k=l+m!n@o$p", true},
        {QString::fromUtf8("/home/u/M\xC3\xA4rchen.apk"), true},
        {QString::fromUtf8("/home/u/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B/book.apk"), true},
        {QString::fromUtf8("/home/u/\xE7\xB5\xB5\xE6\x9C\xAC \xF0\x9F\x93\x96.apk"), true}, // CJK and a surrogate pair
        {QString::fromUtf8("/home/u/\xC2\xA0nbsp"), true},                                    // U+00A0: first after C1
        {"C:\\a|b", false}, {"a\"b", false}, {"a*b", false}, {"a<b", false}, {"a>b", false}, {"a?b", false},
        {"a\tb", false}, {"a\nb", false}, {"a\rb", false}, {QString(QChar(0)) + "a", false}, {"a\x1F", false},
        {"a\x7F", false}, {QString::fromUtf8("a\xC2\x80"), false}, {QString::fromUtf8("a\xC2\x9F"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidPathText(c.text), c.valid) << c.text.toStdString();
}

TEST(AppUtilsPaths, ImageExtensionsAreSubstringMatches)
{
    // Letter case is ignored and a partial extension such as ".jp" still counts. A folder named
    // album.png does not make the file inside it an image. tiff and bmp are images but not web
    // images.
    const struct { QString path; bool image, web; } cases[] = {
        {"photo.JPG", true, true}, {"photo.jpeg", true, true}, {"photo.jp", true, true},
        {"photo", false, false}, {"scan.tiff", true, false}, {"icon.bmp", true, false},
        {"notes.txt", false, false}, {"album.png" + kSep + "photo", false, false},
        {"/pics/a.GIF", true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsImageFile(c.path), c.image) << c.path.toStdString();
        EXPECT_EQ(IsWebImageFile(c.path), c.web) << c.path.toStdString();
    }
}

// File dialogs match names by case; pictures from cameras and other systems come as .JPG or .Jpeg.
TEST(AppUtilsPaths, DialogPatternsMatchPictureNamesInEveryCommonCase)
{
    // Each extension, in whatever case it is given, yields its lower, upper and capitalised forms
    // in input order, joined by spaces. For example "JPG" gives "*.jpg *.JPG *.Jpg".
    const QString patterns = PatternsInEveryCase({QStringLiteral("png"), QStringLiteral("JPG"), QStringLiteral("jpeg"),
                                                  QStringLiteral("gif")});
    EXPECT_EQ(patterns, QStringLiteral("*.png *.PNG *.Png *.jpg *.JPG *.Jpg *.jpeg *.JPEG *.Jpeg *.gif *.GIF *.Gif"));
    // Applies the patterns as a dialog would. wildcardToRegularExpression anchors the whole name,
    // so "b.PNG.txt" matches no pattern.
    const auto matches = [&](const QString &name) {
        for (const QString &pattern : patterns.split(QLatin1Char(' ')))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        return false;
    };
    for (const char *name : {"a.png", "B.PNG", "c.JPG", "d.Jpeg", "e.GIF", "f.jpeg"})
        EXPECT_TRUE(matches(QString::fromLatin1(name))) << name;
    for (const char *name : {"a.txt", "b.PNG.txt", "c.webp"})
        EXPECT_FALSE(matches(QString::fromLatin1(name))) << name;
}

TEST(AppUtilsText, SplitTextAppendsEveryPiece)
{
    // Empty pieces are kept, including the one after a final delimiter. Empty text gives no piece
    // at all. An empty delimiter leaves the text whole, and a delimiter may be longer than one
    // character.
    const struct { QString text, delimiter; QStringList pieces; } cases[] = {
        {"a,,b", ",", {"a", "", "b"}}, {"a,", ",", {"a", ""}}, {"", ",", {}},
        {"abc", "", {"abc"}}, {"a::b::", "::", {"a", "b", ""}}, {"abc", ";", {"abc"}},
    };
    for (const auto &c : cases) {
        QStringList list;
        SplitText(c.text, c.delimiter, &list);
        EXPECT_EQ(list, c.pieces) << c.text.toStdString();
    }
    // SplitText appends to what the list already holds instead of clearing it.
    QStringList kept{"old"};
    SplitText("x;y", ";", &kept);
    EXPECT_EQ(kept, QStringList({"old", "x", "y"}));
    // A null list must be accepted without a crash; there is nothing to check afterwards.
    SplitText("x", ";", nullptr);
}

TEST(AppUtilsNumbers, IsDecimalText)
{
    // Blank and all-space text count as decimal, and surrounding spaces are ignored. "-1-2" passes
    // while "1-2" fails. A plus sign, an exponent or a comma never passes.
    const struct { QString text; bool decimal; } cases[] = {
        {"", true}, {"   ", true}, {"12", true}, {" -0.5 ", true}, {".5", true}, {"5.", true},
        {"1.2.3", false}, {"1-2", false}, {"-1-2", true}, {"1,5", false}, {"abc", false},
        {"+1", false}, {"1e5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDecimalText(c.text), c.decimal) << c.text.toStdString();
}

TEST(AppUtilsNumbers, ParseDecimalText)
{
    // Anything unparseable gives 0, even "-1-2", which IsDecimalText accepts. The range ends at
    // INT_MAX: 2147483647 parses, but 2147483648 gives 0. Digits past the ninth decimal are
    // dropped, so "3.14159265358" reads as 3.141592653, far beyond EXPECT_DOUBLE_EQ's tolerance.
    const struct { QString text; double value; } cases[] = {
        {"abc", 0}, {"-0.5", -0.5}, {"12", 12}, {"-12", -12}, {"-0.25", -0.25}, {"-0", 0},
        {".5", 0.5}, {"5.", 5}, {"3.14159265358", 3.141592653}, {"1,5", 0}, {"", 0},
        {"2147483647", 2147483647.0}, {"2147483648", 0}, {"-1-2", 0}, {"12.05", 12.05},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseDecimalText(c.text), c.value) << c.text.toStdString();
}

TEST(AppUtilsNumbers, FloatToFixedText)
{
    // width is a minimum total length made up with leading zeros: 0.25 at one decimal gives "0.2",
    // padded to six as "0000.2". The fraction is cut, not rounded: 1.999 gives "1.99". 1e20 gives
    // "0.00". Twelve decimals come out as eleven.
    const struct { double value; int width, decimals; QString text; } cases[] = {
        {1.5, 3, 2, "1.50"}, {2, 3, 2, "2.00"}, {1.999, 1, 2, "1.99"}, {123.456, 1, 0, "123"},
        {0.00001, 3, 2, "0.00"}, {1e20, 1, 2, "0.00"}, {0.25, 6, 1, "0000.2"}, {7, 3, 0, "007"},
        {0.5, 1, 12, "0.50000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToFixedText(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(AppUtilsNumbers, FloatToFixedTextIgnoresACommaLocale)
{
    // Both the C library locale and Qt's default are saved. Only Qt's default is switched, and the
    // last check proves the call left the C locale alone.
    const std::string cLocaleBefore = std::setlocale(LC_ALL, nullptr);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = FloatToFixedText(1.5, 3, 2);
    // Taken while German is the default, to show below that a comma decimal point really was in
    // force during the call.
    const QLocale during;
    QLocale::setDefault(previous);

    EXPECT_EQ(text, "1.50");
    EXPECT_EQ(during.decimalPoint(), ",");
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), cLocaleBefore);
}

TEST(AppUtilsText, NaturalOrderReadsNumbersAsNumbers)
{
    // The result is reduced to its sign, as CompareNaturalOrder may return any magnitude. Digit
    // runs compare by value (2 before 10) and letters ignore case (b after A). img007 sorts before
    // img7. The minus in "2019-2" is not a sign, so 12 beats 2.
    const struct {
        const char *a, *b;
        int order;
    } cases[] = {
        {"page 2.png", "page 10.png", -1}, {"page 10.png", "page 2.png", 1}, {"Page1.jpg", "page2.jpg", -1},
        {"img007.png", "img7.png", -1},     {"a.png", "a.png", 0},             {"a.png", "a1.png", -1},
        {"b.png", "A.png", 1},             {"2019-12", "2019-2", 1},
    };
    for (const auto &c : cases) {
        const int order = CompareNaturalOrder(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST(AppUtilsFolders, CopyFolderMergesTopLevelAndReplacesSubFolders)
{
    // The source holds a changed file, a hidden file, and .svn folders plus a .svn file at several
    // depths. The destination holds a file to overwrite, a file only it has, and a subfolder with
    // a stale file.
    TempFolder tmp;
    tmp.write("src/top.txt", "new");
    tmp.write("src/.hidden", "h");
    tmp.write("src/.svn/entries", "svn");
    tmp.write("src/sub/a.txt", "a");
    tmp.write("src/sub/.svn", "svn file");
    tmp.write("src/sub/deeper/.svn/y", "svn");
    tmp.write("src/sub/deeper/z.txt", "z");
    tmp.write("dst/top.txt", "old");
    tmp.write("dst/extra.txt", "keep");
    tmp.write("dst/sub/stale.txt", "gone");

    ASSERT_TRUE(CopyFolder(tmp.file("src"), tmp.file("dst")));

    // Top-level files merge: top.txt is overwritten and extra.txt survives. The subfolder is
    // replaced whole, so stale.txt goes. Hidden files are copied, but every .svn entry is left
    // out, the plain file named .svn included.
    EXPECT_EQ(ReadAll(tmp.file("dst/top.txt")), "new");
    EXPECT_EQ(ReadAll(tmp.file("dst/extra.txt")), "keep");
    EXPECT_EQ(ReadAll(tmp.file("dst/.hidden")), "h");
    EXPECT_EQ(ReadAll(tmp.file("dst/sub/a.txt")), "a");
    EXPECT_EQ(ReadAll(tmp.file("dst/sub/deeper/z.txt")), "z");
    EXPECT_FALSE(Exists(tmp.file("dst/sub/stale.txt")));
    for (const char *svn : {"dst/.svn", "dst/sub/.svn", "dst/sub/deeper/.svn"})
        EXPECT_FALSE(Exists(tmp.file(svn))) << svn;
}

TEST(AppUtilsFolders, CopyFolderFromMissingSourceCreatesDestination)
{
    TempFolder tmp;
    // A missing source is no error: the call succeeds and creates every level of the destination
    // path.
    EXPECT_TRUE(CopyFolder(tmp.file("missing"), tmp.file("a/b/c")));
    EXPECT_TRUE(QFileInfo(tmp.file("a/b/c")).isDir());
}

TEST(AppUtilsFolders, CopyFolderStopsAtAFailureDeepInside)
{
    TempFolder tmp;
    tmp.write("src/a/deep/file.txt", "x");
    tmp.write("src/b.txt", "later");
    // A file sits where the folder dst/a must go, so creating that folder fails inside the
    // recursion.
    tmp.write("dst/a", "a file where the folder must go");

    EXPECT_FALSE(CopyFolder(tmp.file("src"), tmp.file("dst")));
    // The failure ends the whole copy, so dst/b.txt is never written.
    EXPECT_FALSE(Exists(tmp.file("dst/b.txt")));
}

TEST(AppUtilsFolders, CopyFolderDoesNotFollowAFolderLinkLoop)
{
    TempFolder tmp;
    tmp.write("src/f.txt", "f");
    // src/loop points back at src itself, so following it would recurse without end.
    if (!MakeLink(tmp.file("src"), tmp.file("src/loop")))
        GTEST_SKIP() << "no symbolic links here";

    EXPECT_TRUE(CopyFolder(tmp.file("src"), tmp.file("dst")));
    EXPECT_EQ(ReadAll(tmp.file("dst/f.txt")), "f");
    // The link is neither followed nor recreated in the copy.
    EXPECT_FALSE(Exists(tmp.file("dst/loop")));
}

TEST(AppUtilsFolders, DeleteFolderRemovesTheWholeTree)
{
    TempFolder tmp;
    tmp.write("tree/.hidden", "h");
    tmp.write("tree/sub/.svn/x", "x");
    tmp.write("tree/sub/deeper/y", "y");

    // Hidden files and .svn folders are deleted too, although CopyFolder skips .svn entries.
    EXPECT_TRUE(DeleteFolder(tmp.file("tree")));
    EXPECT_FALSE(Exists(tmp.file("tree")));
    // Deleting a folder that no longer exists returns false rather than counting as done.
    EXPECT_FALSE(DeleteFolder(tmp.file("tree")));
}

TEST(AppUtilsFolders, DeleteFolderRefusesAReadOnlyFile)
{
    TempFolder tmp;
    const QString locked = tmp.write("tree/sub/locked.txt", "x");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    EXPECT_FALSE(DeleteFolder(tmp.file("tree")));
    EXPECT_TRUE(Exists(locked));
    // Write permission is given back so the temporary folder can be cleaned up afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(AppUtilsFolders, DeleteFolderRemovesLinksNotWhatTheyPointTo)
{
    TempFolder tmp;
    const QString outside = tmp.write("outside/keep.txt", "keep");
    tmp.write("tree/f.txt", "f");
    // One link to a folder and one to a file both point outside the tree. Deleting the tree must
    // remove the links but leave keep.txt intact.
    if (!MakeLink(tmp.file("outside"), tmp.file("tree/folderlink")) || !MakeLink(outside, tmp.file("tree/filelink")))
        GTEST_SKIP() << "no symbolic links here";

    EXPECT_TRUE(DeleteFolder(tmp.file("tree")));
    EXPECT_FALSE(Exists(tmp.file("tree")));
    EXPECT_EQ(ReadAll(outside), "keep");
}

TEST(AppUtilsSystem, UserDataFolderLiesInDocuments)
{
    // The documents and temp folders end with the native separator, so names can be appended
    // directly. The user data folder is a fixed two-level subfolder of documents.
    const QString documents = GetDocumentsFolder();
    const QString userData = GetUserDataFolder();
    EXPECT_TRUE(documents.endsWith(kSep));
    EXPECT_TRUE(userData.startsWith(documents));
    EXPECT_TRUE(userData.endsWith(QDir::toNativeSeparators("zenvo/Tessaly/")));
    EXPECT_TRUE(GetTempFolder().endsWith(kSep));
    EXPECT_TRUE(QFileInfo(GetExeFolder()).isDir());
}

TEST(AppUtilsSystem, VersionTextShowsThreeNumbersAndThePreReleaseMark)
{
    const TExeVersion version = GetExeVersion();
    // Built from the same GetExeVersion fields, so only the layout is checked: three dot-joined
    // numbers, a space, then Beta or nothing. Version 2.1.0 as a release gives "2.1.0 " with a
    // trailing space.
    const QString expected = QStringLiteral("%1.%2.%3 %4")
                                 .arg(version.major).arg(version.minor).arg(version.release)
                                 .arg(version.preRelease ? "Beta" : "");
    EXPECT_EQ(GetVersionText(), expected);
}

TEST(AppUtilsSystem, CheckSystemCallRaisesTheSystemMessage)
{
    // true must pass silently. errno is set to ENOENT first so that false has a known system error
    // whose text must end up in the EAppError message.
    EXPECT_NO_THROW(CheckSystemCall(true));
    errno = ENOENT;
    try {
        CheckSystemCall(false);
        FAIL() << "no error raised";
    } catch (const EAppError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}
