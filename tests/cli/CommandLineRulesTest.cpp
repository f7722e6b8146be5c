/*
 * Calls the command-line builder's parsing and wording functions directly, without starting a
 * process. Most tests feed a table of rows to one function (ParseBuildArguments through the local
 * Parse helper, ParseOwner, SplitPackage, ChooseAlias, FirstLine, PlainToolReason) and compare
 * each outcome with its row. One test runs the shared PackageRuleCases table through parsing and
 * then MakePlan, so the command line refuses exactly the packages the window refuses. Another
 * loads the English language file and checks that each window message, passed through
 * CommandLineWording, keeps its first line but loses its window advice. The last lists a folder
 * whose pictures have mixed-case extensions.
 */
#include "PackageRuleCases.h"
#include "TestSupport.h"
#include "uBuildPlan.h"
#include "uBookPictures.h"
#include "uCommandLineOptions.h"
#include "uCommandLineWording.h"
#include "uKeyStoreAccess.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uPackageNames.h"
#include "uPublishChecks.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <vector>

// The command-line builder's rules as plain functions: what it takes from its arguments, the
// names it makes, the key it chooses and how it words what it tells.

namespace {

using TAction = TParsedArguments::TAction;

// QProcess::splitCommand splits the string the way a shell would and honours quotes, so a row like
// --name " " reaches the parser as two arguments, the second holding a single blank.
TParsedArguments Parse(const char *command) { return ParseBuildArguments(QProcess::splitCommand(QString::fromUtf8(command))); }

} // namespace

TEST(CommandLineRules, UsageIsRefusedWithWhatToChange)
{
    // Each row gives a command line, the action the parser must settle on, and the words its error
    // text must contain; rows that should build have an empty word list, so only their action is
    // checked.
    const struct {
        const char *command;
        TAction action;
        std::vector<const char *> words; // the error must hold each
    } cases[] = {
        {"book.xml", TAction::build, {}},
        {"--name Book a.jpg pics", TAction::build, {}},
        {"-h", TAction::help, {}},
        {"--version", TAction::version, {}},
        {"", TAction::usageError, {"project file", "--name"}},
        {"a.xml b.xml", TAction::usageError, {"--name NAME"}},
        {"--name Book", TAction::usageError, {"picture"}},
        {"--name \" \" a.jpg", TAction::usageError, {"--name"}},
        {"--version-code 0 book.xml", TAction::usageError, {"1 to 2100000000"}},
        {"--version-code 2100000001 book.xml", TAction::usageError, {"1 to 2100000000"}},
        {"--version-code 2147483648 book.xml", TAction::usageError, {"1 to 2100000000"}},
        {"--version-code x book.xml", TAction::usageError, {"whole number"}},
        {"--bogus book.xml", TAction::usageError, {"bogus"}},
        {"--ads pub-1 book.xml", TAction::usageError, {"--ads"}},
        {"--package album book.xml", TAction::usageError, {"--package", "com.example.album"}},
        {"--package com.example. book.xml", TAction::usageError, {"--package"}},
        {"--package com.example.album book.xml", TAction::build, {}},
        {"--max-side 10 book.xml", TAction::usageError, {"--max-side", "2560"}},
        {"--max-side big book.xml", TAction::usageError, {"--max-side"}},
        {"--max-side 0 --keep-jpeg book.xml", TAction::build, {}},
        {"--bundle -o book.aab book.xml", TAction::build, {}},
        {"--bundle -o book.APK book.xml", TAction::usageError, {"--bundle", ".aab"}},
        {"--new-keystore book.xml", TAction::usageError, {"--owner", "CN"}},
        {"--new-keystore --owner XX=1 book.xml", TAction::usageError, {"--owner"}},
        // Options that do nothing together.
        {"--owner CN=Ann book.xml", TAction::usageError, {"--owner", "--new-keystore"}},
        {"--new-keystore --owner CN=Ann --alias x book.xml", TAction::usageError, {"--alias"}},
        {"--new-keystore --owner CN=Ann --keypass-file k book.xml", TAction::usageError, {"--keypass-file"}},
        {"--thumbnails --no-thumbnails book.xml", TAction::usageError, {"--thumbnails", "--no-thumbnails"}},
        {"-q -v book.xml", TAction::usageError, {"--quiet", "--verbose"}},
        {"--check --json book.xml", TAction::usageError, {"--check", "--json"}},
        {"--storepass-file= book.xml", TAction::usageError, {"--storepass-file"}},
        {"--check --force --storepass-file p --keypass-file k --json-less book.xml", TAction::usageError, {"json-less"}},
        {"--check --force --storepass-file p --keypass-file k -v book.xml", TAction::build, {}},
    };
    // SCOPED_TRACE names the failing command, and the error text is printed on a wrong action so
    // that an unexpected refusal shows its reason.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const TParsedArguments parsed = Parse(c.command);
        EXPECT_EQ(parsed.action, c.action) << parsed.error.toStdString();
        // Each word is looked for separately, in any order, so a row passes whatever other text
        // surrounds the option names it lists.
        for (const char *word : c.words)
            EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(word))) << parsed.error.toStdString();
    }
}

TEST(CommandLineRules, ArgumentsFillTheRequest)
{
    // One command line sets nearly every build option at once, including a quoted name with a
    // space, so each field of the request can be checked against the argument that set it.
    const TParsedArguments parsed = Parse("-q --name \"My Book\" --version-code 7 --no-thumbnails -o x.apk "
                                          "--storepass-file s.txt --keypass-file k.txt --force --keep-jpeg --max-side 2560 "
                                          "a.jpg b.png");
    // ASSERT stops here because the request fields mean nothing once parsing has refused the
    // arguments.
    ASSERT_EQ(parsed.action, TAction::build) << parsed.error.toStdString();
    const TBuildRequest &r = parsed.request;
    EXPECT_EQ(r.name, QStringLiteral("My Book"));
    EXPECT_EQ(r.pictures, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    EXPECT_EQ(r.versionCode, 7);
    EXPECT_EQ(r.thumbnails, false);
    EXPECT_EQ(r.keepJpeg, true);
    EXPECT_EQ(r.maxSide, 2560);
    EXPECT_EQ(r.output, QStringLiteral("x.apk"));
    EXPECT_EQ(r.storePasswordFile, QStringLiteral("s.txt"));
    EXPECT_EQ(r.keyPasswordFile, QStringLiteral("k.txt"));
    EXPECT_TRUE(r.force && r.quiet);
    // None of these options were given, so all four must keep their default of false.
    EXPECT_FALSE(r.check || r.json || r.verbose || r.newKeystore);

    // ParseOwner returns parts at fixed indexes: CN lands at 0, O at 2 and C at 5; the lower-case
    // o= fills the same slot as O=, and the blank after each comma is dropped from the value.
    const auto parts = ParseOwner(QStringLiteral("CN=Ann Lee, o=Picture Books, C=DE"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ((*parts)[0], QStringLiteral("Ann Lee"));
    EXPECT_EQ((*parts)[2], QStringLiteral("Picture Books"));
    EXPECT_EQ((*parts)[5], QStringLiteral("DE"));
    // An unknown key or an empty string gives no value at all, rather than a set of empty parts.
    EXPECT_FALSE(ParseOwner(QStringLiteral("XX=1")).has_value());
    EXPECT_FALSE(ParseOwner(QString()).has_value());
}

TEST(CommandLineRules, PackageNamesSplitAtTheLastDot)
{
    // Each row gives a package and the prefix and name it must split into; the last dot divides
    // them, so com.zenvo.image.album keeps three parts as its prefix and album as its name.
    const struct {
        const char *package;
        const char *prefix; // null: refused
        const char *name;
    } cases[] = {
        {"com.example.album", "com.example", "album"},
        {"com.zenvo.image.album", "com.zenvo.image", "album"},
        {"org.album", "org", "album"},
        {"album", nullptr, nullptr},
        {".album", nullptr, nullptr},
        {"com.example.", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.package);
        const auto parts = SplitPackage(QString::fromUtf8(c.package));
        // A refused package must give no value and an accepted one must give one; only in the
        // second case are the two parts compared.
        ASSERT_EQ(parts.has_value(), c.prefix != nullptr);
        if (parts) {
            EXPECT_EQ(parts->prefix, QString::fromUtf8(c.prefix));
            EXPECT_EQ(parts->name, QString::fromUtf8(c.name));
        }
    }
    // A prefix of two parts passes the checks the build runs, wherever it comes from.
    TBook book;
    // Only the destination, the two names, the prefix and the version name are filled in before
    // the checks run; 0 is the result expected when no check fails.
    book.destination = QStringLiteral("/tmp/a.apk");
    book.appName = QStringLiteral("Album");
    book.packagePrefix = QStringLiteral("com.example");
    book.packageName = QStringLiteral("album");
    book.versionName = QStringLiteral("1.0");
    EXPECT_EQ(FirstFailingCheck(book), 0);
}

// The same table as the window's: --package PREFIX.NAME goes through the parser and the plan.
TEST(CommandLineRules, TakesThePackagesTheWindowTakes)
{
    // A real 8 by 8 picture is saved once and reused, so the package is the only thing that varies
    // between rows.
    testsupport::TempFolder folder;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString page = folder.file(QStringLiteral("page.png"));
    ASSERT_TRUE(picture.save(page));
    for (const TPackageRuleCase &c : PackageRuleCases) {
        // Each shared row holds the window's prefix and last part separately; joined with a dot
        // they form the single --package value the command line takes.
        const QString package = QString::fromUtf8(c.prefix) + u'.' + QString::fromUtf8(c.name);
        SCOPED_TRACE(package.toStdString());
        const TParsedArguments parsed = ParseBuildArguments(
            {QStringLiteral("--name"), QStringLiteral("Album"), QStringLiteral("--package"), package, QStringLiteral("-o"),
             folder.file(QStringLiteral("Album.apk")), QStringLiteral("--new-keystore"), QStringLiteral("--owner"),
             QStringLiteral("CN=Ann"), QStringLiteral("--keystore"), folder.file(QStringLiteral("new.key")), page});
        // Parsing must accept every row; whether the package is refused is decided afterwards, by
        // MakePlan throwing EUsage.
        ASSERT_EQ(parsed.action, TAction::build) << parsed.error.toStdString();
        bool accepted = true;
        // A row the window refuses must make MakePlan throw; if a row that should pass throws, its
        // message is printed to explain the failure.
        try {
            MakePlan(parsed.request);
        } catch (const EUsage &usage) {
            accepted = false;
            EXPECT_FALSE(c.accepted) << usage.message.toStdString();
        }
        // Both directions are checked here: an accepted row that throws and a refused row that
        // does not both fail this comparison.
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST(CommandLineRules, TheKeyIsTheOneAskedForElseTheOnlyOneElseTheFilesName)
{
    const QStringList one = {QStringLiteral("upload")};
    const QStringList two = {QStringLiteral("books"), QStringLiteral("old")};
    // The store's file name Books is what the namedAfterFile row matches: of the two keys, books
    // is taken because it is named like the file, compared without regard to case.
    const QString store = QStringLiteral("/keys/Books.key");
    // Rows show the order of choice: an asked alias found without regard to case, reported in the
    // store's spelling; otherwise the only key; otherwise the key named after the store file;
    // otherwise several, or none for an empty store.
    const struct {
        QString asked;
        QStringList keys;
        TAliasHow how;
        QString alias;
    } cases[] = {
        {QStringLiteral("upload"), one, TAliasHow::asked, QStringLiteral("upload")},
        {QStringLiteral("UPLOAD"), one, TAliasHow::asked, QStringLiteral("upload")},
        {QStringLiteral("nope"), one, TAliasHow::notFound, QStringLiteral("nope")},
        {{}, one, TAliasHow::onlyKey, QStringLiteral("upload")},
        {{}, two, TAliasHow::namedAfterFile, QStringLiteral("books")},
        {{}, {QStringLiteral("a"), QStringLiteral("b")}, TAliasHow::several, {}},
        {{}, {}, TAliasHow::none, {}},
        {QStringLiteral("old"), two, TAliasHow::asked, QStringLiteral("old")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked.toStdString() + " of " + c.keys.join(u',').toStdString());
        // ChooseAlias takes the asked alias, the store path and the store's key list, and reports
        // how it chose together with the alias; notFound keeps the asked spelling, while several
        // and none give an empty alias.
        const TAliasChoice choice = ChooseAlias(c.asked, store, c.keys);
        EXPECT_EQ(choice.how, c.how);
        EXPECT_EQ(choice.alias, c.alias);
    }
}

TEST(CommandLineRules, APasswordFileGivesItsFirstLine)
{
    // Bytes are read as UTF-8 and cut at the first line break, \n or \r\n; trailing blanks stay
    // part of the password, and a file that starts with a break gives an empty password, not its
    // second line.
    const struct {
        QByteArray bytes;
        const char *password;
    } cases[] = {
        {"secret123\n", "secret123"},
        {"secret123", "secret123"},
        {"secret123\r\nsecond line\n", "secret123"},
        {"pass word with blanks \n", "pass word with blanks "},
        {"p\xC3\xA4sswort\n", "pässwort"},
        {"\nsecret123\n", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstLine(c.bytes), QString::fromUtf8(c.password)) << c.bytes.toStdString();
}

TEST(CommandLineRules, ToolReasonsLoseJavasWording)
{
    // Each row pairs tool output with the reason to show: the line carrying the error, without the
    // tool's prefix, Java exception class names or a final full stop, and a fixed phrase when the
    // output is empty.
    const struct {
        const char *output;
        const char *reason;
    } cases[] = {
        {"Generating 2048 bit RSA key pair\nKeyTool error: java.lang.Exception: Cannot write into the folder /x: "
         "java.nio.file.AccessDeniedException: /x/.keystore1.tmp\n",
         "Cannot write into the folder /x: /x/.keystore1.tmp"},
        {"KeyTool error: java.lang.Exception: Keystore was tampered with, or password was incorrect\n",
         "Keystore was tampered with, or password was incorrect"},
        {"jarsigner error: The key store cannot be read.\n", "The key store cannot be read"},
        {"Exception in thread \"main\" java.lang.IllegalStateException: broken\n\tat a.b(C.java:1)\n",
         "Exception in thread \"main\" broken"},
        {"Error: Unable to access jarfile KeyTool.jar\n", "Unable to access jarfile KeyTool.jar"},
        {"", "the tool gave no reason"},
    };
    for (const auto &c : cases) {
        const QString reason = PlainToolReason(QString::fromUtf8(c.output));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.output;
        // Whatever the row, the reason may no longer name anything in a java. package.
        EXPECT_FALSE(reason.contains(QStringLiteral("java."))) << c.output;
    }
}

TEST(CommandLineRules, TheWindowsAdviceBecomesTheCommandLines)
{
    // The texts come from the project's own English language file, so the test follows whatever
    // wording that file holds.
    ASSERT_TRUE(LoadLanguageStrings(LangStrings, LangStringCount - 1,
                                    QStringLiteral(TESSALY_SOURCE_DIR "/Language/English.lng"), QStringLiteral("Strings")));
    // Phrases that only make sense in the window, such as pointing at a dialog or its Browse
    // button; no command-line version of a message may contain any of them.
    const QStringList windowWords = {QStringLiteral("in the details"), QStringLiteral("dialog"), QStringLiteral("Browse"),
                                     QStringLiteral("from the project"), QStringLiteral("Please enter")};
    // Messages that carry window advice; each is formatted with two paths and two numbers so that
    // any placeholders they hold are filled.
    const int entries[] = {lang::lsBuildConvertFailed, lang::lsBuildNotAPicture,   lang::lsBuildPictureTooLarge,
                           lang::lsBuildThumbnailFailed, lang::lsSignFailed,      lang::lsManifestToolFailed,
                           lang::lsKeyToolCreateFailed, lang::lsKeyToolReadFailed};
    for (const int entry : entries) {
        const QString window = LangFormat(entry, {QStringLiteral("/p/a.png"), QStringLiteral("/p/b"), 5, 6});
        const QString line = CommandLineWording(window);
        EXPECT_NE(line, window) << entry;
        // The line must differ from the window's text yet begin with the window text's first line,
        // so only the advice after the first \r\n is reworded.
        EXPECT_TRUE(line.startsWith(window.section(QStringLiteral("\r\n"), 0, 0))) << line.toStdString();
        for (const QString &word : windowWords)
            EXPECT_FALSE(line.contains(word)) << line.toStdString();
    }
    // Particular advice becomes the option that does the same: a failed thumbnail points to
    // --no-thumbnails, and a bundle that is too large to --keep-jpeg.
    EXPECT_TRUE(CommandLineWording(LangText(lang::lsBuildThumbnailFailed)).contains(QStringLiteral("--no-thumbnails")));
    EXPECT_TRUE(CommandLineWording(LangText(lang::lsBundleTooLarge)).contains(QStringLiteral("--keep-jpeg")));
    // The identity messages on the command line must name an option, which the test sees as the --
    // they contain.
    for (const int entry : {lang::lsNoApplicationName, lang::lsNoVersionName, lang::lsPackageNameRule})
        EXPECT_TRUE(IdentityCheckText(entry).contains(QStringLiteral("--"))) << entry;
    // The window's package name is the last part; the command line's is the whole name.
    EXPECT_TRUE(LangText(lang::lsPackageNameRule).contains(QStringLiteral("for example album,")));
    EXPECT_TRUE(IdentityCheckText(lang::lsPackageNameRule).contains(QStringLiteral("com.example.album")));
}

// Cameras and other systems write upper-case or capitalised extensions.
TEST(CommandLineFolderIntake, TakesPictureNamesInEveryCase)
{
    // The leading digits give the files a fixed sorted order, which the expected list follows;
    // only the .TXT file is not a picture.
    testsupport::TempFolder folder;
    for (const char *name : {"1 BEACH.JPG", "2 hill.Jpeg", "3 sky.PNG", "4 cat.GIF", "5 notes.TXT"})
        folder.write(QString::fromLatin1(name), "x");
    // pictures holds full paths of the files taken, and skipped counts the files left out, here
    // just the text file.
    const TFolderPictures found = PicturesInFolder(folder.path());
    EXPECT_EQ(found.pictures, QStringList({folder.file(QStringLiteral("1 BEACH.JPG")), folder.file(QStringLiteral("2 hill.Jpeg")),
                                           folder.file(QStringLiteral("3 sky.PNG")), folder.file(QStringLiteral("4 cat.GIF"))}));
    EXPECT_EQ(found.skipped, 1);
}
