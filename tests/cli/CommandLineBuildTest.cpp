/*
 * Runs the command-line builder end to end, each test in a TempFolder of its own that serves as
 * home and working directory, and checks what it made with the Android and JDK tools: apksigner
 * for the signer, aapt for package data and file listings, jarsigner for bundles and keytool for
 * stores made outside the builder. SignerDigest brings apksigner's digest into the builder's
 * colon-separated form so the two can be compared as strings. ProcessCommandLines reads /proc
 * while a build runs, to show that no process ever gets a password as an argument.
 */
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

// Books built by the command-line builder and checked with Debian's Android tools.

using namespace clitest;

namespace {

// Handed to the builder as TESSALY_STORE_PASSWORD by RunBuilder, and given to jarsigner directly.
const QString Password = QStringLiteral("secret123");

// apksigner's spelling of the signer's certificate digest, in ours: upper-case pairs with colons.
QString SignerDigest(const QString &apk)
{
    // Static, so it is built only once; it takes the 64 lower-case hex digits of the first signer
    // only.
    static const QRegularExpression digest(QStringLiteral("Signer #1 certificate SHA-256 digest: ([0-9a-f]{64})"));
    // When apksigner cannot run or prints no digest, the capture and thus the result are empty, so
    // a comparison fails instead of the test crashing.
    const QString hex = digest.match(RunTool(QStringLiteral("apksigner"), {QStringLiteral("verify"),
                                                                           QStringLiteral("--print-certs"), apk}))
                            .captured(1)
                            .toUpper();
    QStringList pairs;
    // Cuts the hex into pairs, "AB12…" becoming "AB:12:…": 64 digits make 32 pairs and 31 colons,
    // 95 characters, the length keytool's fingerprint and the bundle test expect.
    for (qsizetype i = 0; i < hex.size(); i += 2)
        pairs << hex.mid(i, 2);
    return pairs.join(u':');
}

// aapt's summary of an APK; the tests look in it for the package line and the application label.
QString Badging(const QString &apk)
{
    return RunTool(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), apk});
}

// The command lines of every process on the machine, each with its arguments joined by blanks.
QStringList ProcessCommandLines()
{
    // Entries that are not processes, or processes that end before their file is opened, fail to
    // open and are skipped.
    QStringList lines;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (file.open(QIODevice::ReadOnly))
            lines << QString::fromUtf8(file.readAll().replace('\0', ' '));
    }
    return lines;
}

} // namespace

// Both the project folder and the destination folder hold non-ASCII letters and blanks; the
// destination folder and the Keys folder do not exist yet, so the build succeeds only if the
// builder makes them.
TEST(CommandLineBuild, BuildsTheExampleProjectInFoldersOfAnyLetters)
{
    TempFolder home;
    const QString book = home.file(QStringLiteral("Bilder für Anna"));
    QDir().mkpath(book);
    const QDir examples(QStringLiteral(TESSALY_SOURCE_DIR "/examples/book"));
    // Copies every file of the example project, so the pictures it names are found beside it.
    for (const QString &name : examples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(examples.filePath(name), book + QLatin1Char('/') + name));
    const QString apk = home.file(QStringLiteral("Märchen Bücher/Book.apk"));

    // A new key store is made in the same run that builds, and RunBuilder supplies its password
    // from the environment.
    const TProgramRun built = RunBuilder({QStringLiteral("--new-keystore"), QStringLiteral("--owner"), QStringLiteral("CN=Test"),
                                          QStringLiteral("--keystore"), home.file(QStringLiteral("Keys/books.key")),
                                          QStringLiteral("-o"), apk, book + QStringLiteral("/book.xml")},
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    // Standard output holds exactly the APK's path and then its fingerprint, which must equal what
    // apksigner reads from the signed file.
    const QStringList lines = built.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << built.out.toStdString();
    EXPECT_EQ(lines[0], apk);
    EXPECT_EQ(lines[1], QStringLiteral("SHA-256 certificate fingerprint: ") + SignerDigest(apk));
    // Progress goes to standard error and counts the example's six pictures.
    EXPECT_TRUE(built.err.contains(QStringLiteral("picture 6 of 6"))) << built.err.toStdString();
    const QString badging = Badging(apk);
    EXPECT_TRUE(badging.contains(QStringLiteral("package: name='com.zenvo.example.book' versionCode='1' versionName='1.0'")))
        << badging.toStdString();
    EXPECT_TRUE(badging.contains(QStringLiteral("application-label:'Tessaly Example Book'"))) << badging.toStdString();
}

// A project as the earlier Windows version saved it names that version's default icon by its
// full Windows path; the build takes the default icon and says so.
TEST(CommandLineBuild, BuildsAProjectFromTheEarlierVersionWithTheDefaultIcon)
{
    TempFolder home;
    const QString project = home.file(QStringLiteral("Anna/book.xml"));
    QDir().mkpath(home.file(QStringLiteral("Anna")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/project.earlier-version.xml"), project));
    // Tiny pictures beside the project keep the build quick.
    for (const char *name : {"Anna/beach.jpg", "Anna/hill.jpg"})
        WriteTinyPicture(home.file(QString::fromLatin1(name)));
    const QString apk = home.file(QStringLiteral("out/book.apk"));

    const TProgramRun built = RunBuilder({QStringLiteral("--new-keystore"), QStringLiteral("--owner"), QStringLiteral("CN=Test"),
                                          QStringLiteral("--keystore"), home.file(QStringLiteral("Keys/books.key")),
                                          QStringLiteral("-o"), apk, project},
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    // The default icon's Windows path appears on standard error exactly once, not once per use.
    EXPECT_EQ(built.err.count(QStringLiteral("C:\\Program Files (x86)\\Tessaly\\default_icon.png")), 1)
        << built.err.toStdString();
    EXPECT_TRUE(Badging(apk).contains(QStringLiteral("application-label:'Anna's Book'")));
}

TEST(CommandLineBuild, JsonDescribesTheApkItBuilt)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("pages/1.png")));
    WriteTinyPicture(home.file(QStringLiteral("pages/2.jpg")));
    // splitCommand keeps the quoted name with its blanks as one argument; "out/book.apk", "s.key"
    // and "pages" count from the home folder.
    const TProgramRun built = RunBuilder(QProcess::splitCommand(QStringLiteral(
                                             "--name \"Ünïcödé Bücher\" --version-code 7 --version-name 1.7 "
                                             "--new-keystore --owner CN=Test --keystore s.key -o out/book.apk --json -v pages")),
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    // With --json, standard output is one line of JSON, while the --verbose timings stay on
    // standard error.
    EXPECT_EQ(built.out.count(u'\n'), 1) << "one line: " << built.out.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(built.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << built.out.toStdString();

    const QString apk = home.file(QStringLiteral("out/book.apk"));
    EXPECT_EQ(json[QStringLiteral("path")].toString(), apk);
    // The default package comes from the name: "Ünïcödé Bücher" loses its accents, case and blank
    // to become "unicodebucher".
    EXPECT_EQ(json[QStringLiteral("package")].toString(), QStringLiteral("com.zenvo.image.unicodebucher"));
    EXPECT_EQ(json[QStringLiteral("versionCode")].toInt(), 7);
    EXPECT_EQ(json[QStringLiteral("versionName")].toString(), QStringLiteral("1.7"));
    // The JSON's package and versions must be the ones aapt reads from the APK itself.
    EXPECT_TRUE(Badging(apk).contains(QStringLiteral("package: name='%1' versionCode='%2' versionName='%3'")
                                          .arg(json[QStringLiteral("package")].toString())
                                          .arg(json[QStringLiteral("versionCode")].toInt())
                                          .arg(json[QStringLiteral("versionName")].toString())));
    EXPECT_EQ(json[QStringLiteral("certificateSha256")].toString(), SignerDigest(apk));
    // toInteger, since a size is a 64-bit byte count; it must equal the file on disk.
    EXPECT_EQ(json[QStringLiteral("size")].toInteger(), QFileInfo(apk).size());
    const QString listing = RunTool(QStringLiteral("aapt"), {QStringLiteral("list"), apk});
    EXPECT_EQ(json[QStringLiteral("pictures")].toInt(), 2);
    // Both pictures, the JPEG included, are stored as assets/imagesN.png entries, one per picture.
    EXPECT_EQ(listing.count(QRegularExpression(QStringLiteral("(?m)^assets/images\\d+\\.png$"))), 2) << listing.toStdString();
    EXPECT_GT(json[QStringLiteral("seconds")].toDouble(), 0.0);
    // --verbose: every stage with its time, on standard error only.
    EXPECT_TRUE(built.err.contains(QRegularExpression(QStringLiteral("\\[ *\\d+\\.\\d\\d s\\] picture 2 of 2"))))
        << built.err.toStdString();
}

// --bundle names the destination NAME.aab and signs the bundle so that the JDK accepts it.
TEST(CommandLineBuild, BundleIsSignedAndAloneAtItsDestination)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("pages/1.png")));
    // -o names no extension; the builder adds .aab.
    const TProgramRun built = RunBuilder(QProcess::splitCommand(QStringLiteral(
                                             "--name Book --new-keystore --owner CN=Test --keystore s.key --bundle -o out/Book --json pages")),
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(built.out.toUtf8()).object();
    const QString bundle = home.file(QStringLiteral("out/Book.aab"));
    EXPECT_EQ(json[QStringLiteral("path")].toString(), bundle);
    EXPECT_EQ(json[QStringLiteral("size")].toInteger(), QFileInfo(bundle).size());
    // 32 bytes as upper-case hex pairs joined by colons: 32 × 3 − 1 = 95 characters.
    EXPECT_EQ(json[QStringLiteral("certificateSha256")].toString().size(), 32 * 3 - 1);
    // -strict makes jarsigner fail on a signature problem it would otherwise only warn about.
    const QString verified = RunTool(QStringLiteral("jarsigner"),
                                     {QStringLiteral("-verify"), QStringLiteral("-strict"), QStringLiteral("-keystore"),
                                      home.file(QStringLiteral("s.key")), QStringLiteral("-storepass"), Password, bundle});
    EXPECT_TRUE(verified.contains(QStringLiteral("jar verified.")) && !verified.contains(QStringLiteral("error")))
        << verified.toStdString();
    // Hidden files are listed too, so any file left behind beside the bundle would show.
    EXPECT_EQ(QDir(home.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Book.aab")}) << "the APK it was made from is gone";
}

// The store comes from keytool with one key, aliased "upload", and the builder gets neither
// --alias nor --new-keystore.
TEST(CommandLineBuild, SignsWithTheOnlyKeyOfAStoreMadeElsewhere)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("tiny.png")));
    const QString store = home.file(QStringLiteral("release.p12"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keytool reads the password from this variable through -storepass:env, so it never sits on
    // keytool's command line.
    env.insert(QStringLiteral("STORE_PASSWORD"), Password);
    const QString keytool = QStringLiteral("/usr/lib/jvm/default-java/bin/keytool");
    // The output is not checked here; the listing below fails the test if no key was made.
    RunTool(keytool, QProcess::splitCommand(QStringLiteral("-genkeypair -storetype PKCS12 -storepass:env STORE_PASSWORD "
                                                           "-alias upload -keyalg RSA -keysize 2048 -validity 1000 "
                                                           "-dname CN=Elsewhere -keystore")) << store,
            env);
    const QString listing = RunTool(keytool, QProcess::splitCommand(QStringLiteral(
                                                 "-list -v -storepass:env STORE_PASSWORD -keystore")) << store,
                                    env);
    // keytool prints its SHA256 fingerprint as upper-case pairs with colons, 95 characters, the
    // same form as SignerDigest's.
    const QString fingerprint =
        QRegularExpression(QStringLiteral("SHA256: ([0-9A-F:]{95})")).match(listing).captured(1);
    ASSERT_FALSE(fingerprint.isEmpty()) << listing.toStdString();

    // The builder must pick the store's only key by itself and say so on standard error.
    const TProgramRun built = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--keystore"),
                                          store, QStringLiteral("-o"), QStringLiteral("book.apk"), QStringLiteral("tiny.png")},
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    EXPECT_TRUE(built.err.contains(QStringLiteral("Signing with the key \"upload\" of the key store %1").arg(store)))
        << built.err.toStdString();
    EXPECT_TRUE(built.out.contains(QStringLiteral("SHA-256 certificate fingerprint: ") + fingerprint)) << built.out.toStdString();
    EXPECT_EQ(SignerDigest(home.file(QStringLiteral("book.apk"))), fingerprint);
}

// The builder is watched while it runs: no process on the machine, the Java tools included,
// ever carries the password among its arguments.
TEST(CommandLineBuild, PasswordsFromFilesNeverReachACommandLine)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("tiny.png")));
    const QString password = QStringLiteral("file-only-Pa55word-4711");
    // One line ending is \n, the other \r\n; the second run succeeds only if the builder strips
    // both before using the passwords.
    home.write(QStringLiteral("private/store.txt"), password.toUtf8() + "\n");
    home.write(QStringLiteral("private/key.txt"), password.toUtf8() + "\r\n");
    // The first run makes the store; the second signs with it, reads the key password from its own
    // file and raises the version code to 2, which replaces book.apk.
    const QStringList runs[] = {
        QProcess::splitCommand(QStringLiteral("--name Book --new-keystore --owner CN=Test --keystore s.key "
                                              "--storepass-file private/store.txt -o book.apk tiny.png")),
        QProcess::splitCommand(QStringLiteral("--name Book --keystore s.key --storepass-file private/store.txt "
                                              "--keypass-file private/key.txt --version-code 2 -o book.apk tiny.png")),
    };
    QSet<QString> toolsSeen;
    for (const QStringList &arguments : runs) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess process;
        // An empty password leaves TESSALY_STORE_PASSWORD unset, so only the files can supply the
        // passwords.
        StartBuilder(process, arguments, BuilderEnvironment(home, {}), Builder, home.path());
        QStringList exposed;
        // Reads every command line, waits a millisecond for the builder, and repeats until the
        // builder has ended.
        do {
            for (const QString &line : ProcessCommandLines()) {
                if (line.contains(password))
                    exposed << line;
                // The build's Java process makes and checks the key and signs.
                if (line.contains(QStringLiteral("BuildTools.jar")))
                    toolsSeen << QStringLiteral("BuildTools.jar");
            }
        } while (!process.waitForFinished(1) && process.state() != QProcess::NotRunning);
        // The process has ended by now, so Finish only collects its exit code and output.
        const TProgramRun run = Finish(process);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(exposed.isEmpty()) << exposed.join(u'\n').toStdString();
        // Neither the results nor the messages may repeat the password.
        EXPECT_FALSE(run.out.contains(password) || run.err.contains(password));
    }
    // A set, so its size is 1 if any poll caught the Java tools in either run; that shows the
    // watch overlapped the step that handles the passwords.
    EXPECT_EQ(toolsSeen.size(), 1) << "the watch saw the Java tools run";
    // The second run's version code 2 is what book.apk now holds.
    EXPECT_TRUE(Badging(home.file(QStringLiteral("book.apk"))).contains(QStringLiteral("versionCode='2'")));
}
