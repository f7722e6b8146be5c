#include "CliTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

// What the builder answers to ordinary mistakes, command line by command line: its exit status
// and the words its message must hold. One key store, one built APK and a few tiny pictures
// serve every line; most lines end before a build, or check without building.

using namespace clitest;

namespace {

const char *const pw = "secret123";
const QString Password = QString::fromLatin1(pw);

struct TCase {
    const char *command; // relative paths count from the home folder
    const char *password; // TESSALY_STORE_PASSWORD; empty: unset
    int exitCode;
    std::vector<const char *> words;
    bool desktop = false; // the desktop program instead of the builder
};

} // namespace

TEST(CommandLineMessages, EachCommandLineGetsItsStatusAndMessage)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("tiny.png")));
    WriteTinyPicture(home.file(QStringLiteral("mixed/page 2.png")));
    WriteTinyPicture(home.file(QStringLiteral("mixed/page 10.jpg")));
    home.write(QStringLiteral("mixed/notes.txt"), "not a picture");
    home.write(QStringLiteral("mixed/.hidden"), "not a picture");
    QDir().mkpath(home.file(QStringLiteral("empty")));
    home.write(QStringLiteral("broken.png"), "not a picture at all");
    home.write(QStringLiteral("file.txt"), "a file, not a folder");
    home.write(QStringLiteral("not-an-apk.apk"), "some other file");
    home.write(QStringLiteral("pw.txt"), "secret123\n");
    home.write(QStringLiteral("wrong.txt"), "not-the-password\n");

    // The key store and an APK of version 5 that the lines below refer to.
    const TProgramRun made = RunBuilder(QProcess::splitCommand(QStringLiteral(
                                            "--name Book --new-keystore --owner CN=Test --keystore books.key "
                                            "--version-code 5 -o higher.apk tiny.png")),
                                        home, Password);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const TProgramRun bundled = RunBuilder(QProcess::splitCommand(QStringLiteral(
                                               "--name Book --keystore books.key --version-code 5 -o higher.aab tiny.png")),
                                           home, Password);
    ASSERT_EQ(bundled.exitCode, 0) << bundled.err.toStdString();
    for (const QString &word : {home.file(QStringLiteral("books.key")), QStringLiteral("\"books\""),
                                QStringLiteral("25 years"), QStringLiteral("back them up"), QStringLiteral("every update")})
        EXPECT_TRUE(made.err.contains(word)) << "the new key store is described: " << made.err.toStdString();

    const TCase cases[] = {
        // Package names: a whole name splits at its last dot; a default name is readable ASCII.
        {"--name Album --package com.example.album --keystore books.key --check tiny.png", pw, 0, {"package com.example.album"}},
        {"--name \"Ünïcödé Bücher\" --keystore books.key --check tiny.png", pw, 0, {"com.zenvo.image.unicodebucher"}},
        {"--name Book --package album tiny.png", pw, 2, {"--package", "com.example.album"}},
        {"--name Book --package com.4example.books.album tiny.png", pw, 2, {"package prefix", "beginning with a letter"}},
        {"--name Book --package com.ex4mple.books.album --keystore books.key --check tiny.png", pw, 0,
         {"package com.ex4mple.books.album"}},
        {"--name Book --package com.zenvo.image.my-book tiny.png", pw, 2, {"two or more parts"}},
        // The key: a wrong alias names the store's keys; without one the only key signs, and says so.
        {"--name Book --keystore books.key --alias nope --check tiny.png", pw, 1, {"no key named \"nope\"", "Its keys: books", "--alias"}},
        {"--name Book --keystore books.key --check tiny.png", pw, 0, {"Signing with the key \"books\"", "Ready to build"}},
        // A named key is checked while the book is built; a check that fails stops the build and is the message.
        {"--name Book --keystore books.key --alias nope -o keyfail.apk tiny.png", pw, 1, {"no key named \"nope\"", "Its keys: books"}},
        {"--name Book --keystore books.key --alias books -o keyfail.apk tiny.png", "not-the-password", 1,
         {"password of the key store", "not right"}},
        {"--name Book --keystore books.key --alias books --keypass-file wrong.txt -o keyfail.apk tiny.png", pw, 1,
         {"password of the key \"books\" is not right"}},
        {"--name Book --keystore books.key --alias books -v -o keyed.apk tiny.png", pw, 0, {"s] The key store is ready.", "keyed.apk"}},
        // A folder or a picture without --name.
        {"mixed", pw, 2, {"mixed is a folder", "--name NAME mixed"}},
        {"tiny.png", pw, 2, {"tiny.png is a picture", "--name NAME"}},
        {"tiny.png mixed", pw, 2, {"--name NAME"}},
        {"nothing.xml", pw, 2, {"nothing.xml does not exist"}},
        {"broken.png", pw, 2, {"is a picture", "--name NAME"}},
        // Every picture is looked at before the build, and all faults are told at once.
        {"--name Book --keystore books.key missing1.png tiny.png broken.png missing2.jpg", pw, 2,
         {"nothing was built", "missing1.png: not found", "broken.png: not a picture", "missing2.jpg: not found"}},
        {"--name Book --keystore books.key --icon no-icon.png tiny.png", pw, 2, {"the icon", "no-icon.png: not found"}},
        {"--name Book --keystore books.key empty", pw, 2, {"No pictures found in empty", ".jpg", ".png", ".gif"}},
        {"--name Book --keystore books.key --check mixed", pw, 0, {"Skipped 2 of the files in mixed: not pictures", "pictures: 2"}},
        // Key stores: an existing file is never overwritten; a failure speaks without Java's words.
        {"--name Book --new-keystore --owner CN=Test --keystore books.key tiny.png", pw, 2,
         {"books.key exists already", "leave out --new-keystore"}},
        {"--name Book --new-keystore --owner CN=Test --keystore file.txt/new.key tiny.png", pw, 1,
         {"new.key could not be made", "folder", "--verbose"}},
        {"--name Book --keystore nothere.key tiny.png", pw, 2, {"no key store at", "nothere.key", "--new-keystore"}},
        {"--name Book --keystore broken.png --check tiny.png", pw, 1, {"broken.png is not a key store", "--keystore FILE"}},
        {"--name Book --keystore empty --check tiny.png", pw, 1, {"empty is not a key store", "--keystore FILE"}},
        // A newer APK of the same app is not replaced without --force.
        {"--name Book --keystore books.key --version-code 2 -o higher.apk tiny.png", pw, 2,
         {"higher.apk holds version 5 of com.zenvo.image.book", "higher version code than 2", "--version-code 6", "--force"}},
        {"--name Book --keystore books.key --version-code 2 -o higher.apk --force --check tiny.png", pw, 0, {"Ready to build"}},
        {"--name Other --keystore books.key --version-code 2 -o higher.apk --check tiny.png", pw, 0, {"com.zenvo.image.other"}},
        {"--name Book --keystore books.key --version-code 2 --bundle -o higher.aab --check tiny.png", pw, 2,
         {"higher.aab holds version 5 of com.zenvo.image.book", "--version-code 6", "--force"}},
        {"--name Book --keystore books.key --version-code 6 -o higher.aab --check tiny.png", pw, 0, {"Ready to build"}},
        // A file that is no app is replaced only when asked for.
        {"--name Book --keystore books.key -o not-an-apk.apk --check tiny.png", pw, 2, {"not-an-apk.apk is a file but not an app", "--force"}},
        {"--name Book --keystore books.key -o not-an-apk.apk --force --check tiny.png", pw, 0, {"Ready to build"}},
        // Options that do nothing together; command-line wording; verbose timings.
        {"--name Book --owner CN=Test tiny.png", pw, 2, {"--owner", "add --new-keystore"}},
        {"--name Book --new-keystore --owner CN=Test --alias x --keystore n.key tiny.png", pw, 2, {"leave out --alias"}},
        {"--name Book -q -v tiny.png", pw, 2, {"--quiet or --verbose"}},
        {"--name Book --check --json tiny.png", pw, 2, {"--json", "--check"}},
        {"--name Book --bogus tiny.png", pw, 2, {"bogus", "tessaly-build --help"}},
        {"--name Book --ads pub-1 tiny.png", pw, 2, {"ad library cannot be part", "Leave out --ads"}},
        {"--name Book --keystore books.key -v --check tiny.png", pw, 0, {"Keys in", "s] The key store is ready."}},
        {"--help", pw, 0, {"--name NAME", "unicodebucher", ".jpg .jpeg .png .gif", "--storepass-file", "--keypass-file",
                           "--json", "--check", "--force", "--verbose", "Exit status"}},
        {"--version", pw, 0, {"tessaly-build 0."}},
        // Passwords: files, the environment, never the command line.
        {"--name Book --keystore books.key --check tiny.png", "", 1, {"--storepass-file", "TESSALY_STORE_PASSWORD"}},
        {"--name Book --keystore books.key --storepass-file pw.txt --check tiny.png", "", 0, {"Ready to build"}},
        {"--name Book --keystore books.key --storepass-file wrong.txt --check tiny.png", "", 1, {"password of the key store", "not right"}},
        {"--name Book --keystore books.key --check tiny.png", "not-the-password", 1,
         {"password of the key store", "not right", "--storepass-file FILE"}},
        {"--name Book --keystore books.key --keypass-file wrong.txt --check tiny.png", pw, 1,
         {"password of the key \"books\" is not right", "--keypass-file"}},
        {"--name Book --keystore books.key --storepass-file none.txt --check tiny.png", "", 1, {"none.txt cannot be read"}},
        {"--name Book --new-keystore --owner CN=Test --keystore n.key --keypass-file pw.txt tiny.png", pw, 2, {"--keypass-file"}},
        {"--name Book --new-keystore --owner CN=Test --keystore n.key tiny.png", "short", 1, {"at least 6 characters"}},
        // The desktop program answers without a display.
        {"--help", "", 0, {"Usage: tessaly", "tessaly-build --help"}, true},
        {"--version", "", 0, {"tessaly 0."}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE((c.desktop ? "tessaly " : "tessaly-build ") + std::string(c.command));
        const TProgramRun run = RunBuilder(QProcess::splitCommand(QString::fromUtf8(c.command)), home,
                                           QString::fromUtf8(c.password), c.desktop ? Desktop : Builder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        // A failure says why on standard error and leaves standard output to results.
        const QString message = c.exitCode == 0 ? run.out + run.err : run.err;
        EXPECT_TRUE(c.exitCode == 0 || run.out.isEmpty()) << run.out.toStdString();
        for (const char *word : c.words)
            EXPECT_TRUE(message.contains(QString::fromUtf8(word))) << "lacks: " << word << "\n" << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("java."))) << message.toStdString();
        EXPECT_FALSE(message.contains(Password) || message.contains(QStringLiteral("not-the-password")));
    }
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("n.key")))) << "no refused line makes a key store";
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("higher.apk"))));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("keyfail.apk"))));
}
