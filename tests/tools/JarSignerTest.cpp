/*
 * Tests TJarSigner against the system's Android tools: each signed archive must pass apksigner's
 * v1, v2 and v3 checks and zipalign's 4-byte check. A fixture built once for the suite makes an
 * unsigned archive with aapt and two key stores with keytool. Any problem it meets is recorded in
 * its text, and every test's SetUp stops on it. The tests cover replacing the destination, signing
 * in place within a tool session, failures that must leave every file unchanged, the wording of
 * errors, the password options and the exact matching of tool output.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uJarSigner.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"
#include "uToolSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using testsupport::ReadAll;
using testsupport::TempFolder;

namespace {

// Debian's own tools check what we build.
const QString DebianAapt = QStringLiteral("/usr/bin/aapt");
// Run with "-c 4", it exits with 0 only when every stored entry sits on a 4-byte boundary.
const QString DebianAligner = QStringLiteral("/usr/bin/zipalign");
// Run as "verify --verbose", it prints one result line per signature scheme, and
// ExpectSignedAndAligned looks for each of them.
const QString DebianApkSigner = QStringLiteral("/usr/bin/apksigner");

struct ToolRun {
    // Starts nonzero, so an exit code that is never set cannot pass a check for 0.
    quint32 exitCode = 12345;
    QString output;
};

ToolRun RunTool(const QString &program, const QStringList &arguments, const QHash<QString, QString> &environment = {})
{
    ToolRun run;
    RunAndCapture({program, arguments, environment}, run.exitCode, {}, run.output);
    return run;
}

struct TKeyStore {
    QString file;
    QString storePassword;
    QString alias;
    QString keyPassword;

    // TSigningKey takes the alias before the store password, unlike the order of this struct's
    // fields, and brace lists of TKeyStore follow the field order.
    TSigningKey key() const { return {file, alias, storePassword, keyPassword}; }
};

const char *const Manifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.example.flip"
          android:versionCode="1" android:versionName="1.0">
    <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="30"/>
    <application android:label="Flip"/>
</manifest>
)";

// Made once for all tests: an unsigned archive with stored entries off the 4-byte boundary,
// and two key stores made by the runtime's own key tool.
struct TSigningFixture {
    // Must be declared before pkcs12 and jks, because their initializers call folder.file and
    // members are built in declaration order.
    TempFolder folder;
    QString unsignedApk;
    // PKCS12 passwords must be ASCII; the path and the alias carry the other letters.
    TKeyStore pkcs12{folder.file(QStringLiteral("Schl\u00fcssel \"Ordner\"/my store.p12")),
                     QStringLiteral("p a\"ss word"), QStringLiteral("mein \"schl\u00fcssel\" \u00e4"),
                     QStringLiteral("p a\"ss word")};
    // JKS, as older Android keys are kept: a key password that differs from the store's.
    TKeyStore jks{folder.file(QStringLiteral("old keys.jks")), QStringLiteral("st\u00f6re \"pw\" \u00fc"),
                  QStringLiteral("one"), QStringLiteral("k\u00e9y \"pw\" 2")};
    // Collects every failure while the fixture is built; if it is empty, the fixture is usable.
    QString problem;

    TSigningFixture()
    {
        unsignedApk = folder.file(QStringLiteral("unsigned.apk"));
        folder.write(QStringLiteral("src/assets/a.png"), "abc");
        // The 3- and 5-byte pictures are stored uncompressed ("-0 png"), so the entries after them
        // start at offsets that are not multiples of 4.
        folder.write(QStringLiteral("src/assets/bb.png"), "12345");
        folder.write(QStringLiteral("src/assets/images.xml"), "<images><image>images0.png</image></images>");
        const ToolRun aapt =
            RunTool(DebianAapt,
                {QStringLiteral("package"), QStringLiteral("-M"),
                 folder.write(QStringLiteral("src/AndroidManifest.xml"), Manifest), QStringLiteral("-I"),
                 QStringLiteral("/usr/share/android-framework-res/framework-res.apk"), QStringLiteral("-A"),
                 folder.file(QStringLiteral("src/assets")), QStringLiteral("-0"), QStringLiteral("png"),
                 QStringLiteral("-F"), unsignedApk});
        // Without an archive, aapt's output explains why; if zipalign -c finds the archive already
        // aligned, the alignment tests would prove nothing.
        if (!QFileInfo::exists(unsignedApk))
            problem += QStringLiteral("aapt: ") + aapt.output;
        else if (RunTool(DebianAligner, {QStringLiteral("-c"), QStringLiteral("4"), unsignedApk}).exitCode == 0)
            problem += QStringLiteral("the unsigned archive should have a stored entry off the boundary");
        // The PKCS12 store lives in a subfolder, which keytool needs to exist before it can write
        // there.
        QDir().mkpath(QFileInfo(pkcs12.file).path());
        makeKey(pkcs12, QStringLiteral("PKCS12"));
        makeKey(jks, QStringLiteral("JKS"));
        // A second key, "zwei ü", in the same JKS store, so that the unknown-alias case can expect
        // two aliases to be listed.
        makeKey({jks.file, jks.storePassword, QStringLiteral("zwei \u00fc"), jks.keyPassword}, QStringLiteral("JKS"));
    }

    void makeKey(const TKeyStore &store, const QString &type)
    {
        // keytool is taken from the same folder as the java runtime that FindJre finds.
        const QString keytool = QFileInfo(FindJre()).path() + QStringLiteral("/keytool");
        const ToolRun run = RunTool(keytool, {QStringLiteral("-genkeypair"), QStringLiteral("-storetype"), type,
                                          QStringLiteral("-keystore"), store.file, QStringLiteral("-storepass"),
                                          store.storePassword, QStringLiteral("-keypass"), store.keyPassword,
                                          QStringLiteral("-alias"), store.alias, QStringLiteral("-keyalg"),
                                          QStringLiteral("RSA"), QStringLiteral("-keysize"), QStringLiteral("2048"),
                                          QStringLiteral("-dname"), QStringLiteral("CN=Test"),
                                          QStringLiteral("-validity"), QStringLiteral("3650")});
        if (run.exitCode != 0)
            problem += QStringLiteral("keytool: ") + run.output;
    }
};

class JarSignerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FindJre();
        // Loads the English strings, so that the messages match the English texts these tests
        // expect.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        // Built once and shared by every test in the suite; TearDownTestSuite resets it, which
        // removes its folder.
        fFixture = std::make_unique<TSigningFixture>();
    }
    static void TearDownTestSuite() { fFixture.reset(); }

    // ASSERT inside SetUp ends each test at once when the fixture has a problem.
    void SetUp() override { ASSERT_TRUE(fFixture->problem.isEmpty()) << fFixture->problem.toStdString(); }

    // Names that would need quoting on any shell.
    static inline const QString ApkName = QStringLiteral("B\u00e4u \"x\"/app file.apk");
    // The slash makes a subfolder, and the quotes, spaces and non-ASCII letters must survive every
    // command line.
    static inline const QString DestName = QStringLiteral("Ziel \u00f6/out \"put\".apk");

    // A fresh copy of the unsigned archive.
    QString copyUnsigned() const { return fWork.write(ApkName, ReadAll(fFixture->unsignedApk)); }
    QString destination() const { return fWork.file(DestName); }

    // Lists only the files in the folder of path, to prove that no leftover or temporary file
    // remains.
    static QStringList filesBeside(const QString &path) { return QDir(QFileInfo(path).path()).entryList(QDir::Files); }

    static void sign(const TKeyStore &store, const QString &apk, const QString &dest)
    {
        TJarSigner signer;
        signer.signApkFile(store.key(), apk, dest);
    }

    static inline std::unique_ptr<TSigningFixture> fFixture;
    // A separate folder for each test, unlike the shared fixture.
    TempFolder fWork;
};

ino_t Inode(const QString &path)
{
    struct stat info {};
    // Gives 0 when stat fails; an unchanged inode shows that a file was renamed, not copied.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

void ExpectSignedAndAligned(const QString &apk)
{
    const QString verified = RunTool(DebianApkSigner, {QStringLiteral("verify"), QStringLiteral("--verbose"), apk}).output;
    for (const char *line : {"Verified using v1 scheme (JAR signing): true",
                             "Verified using v2 scheme (APK Signature Scheme v2): true",
                             "Verified using v3 scheme (APK Signature Scheme v3): true"})
        EXPECT_TRUE(verified.contains(QLatin1String(line))) << line << "\n" << verified.toStdString();
    const ToolRun check = RunTool(DebianAligner, {QStringLiteral("-c"), QStringLiteral("4"), apk});
    EXPECT_EQ(check.exitCode, 0u) << check.output.toStdString();
}

} // namespace

TEST_F(JarSignerTest, SignsAlignsAndReplacesTheDestination)
{
    const struct {
        const char *name;
        const TKeyStore &store;
        bool destinationExists;
    } cases[] = {
        {"PKCS12, new destination", fFixture->pkcs12, false},
        {"JKS with its own key password, destination replaced", fFixture->jks, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString apk = copyUnsigned();
        const QString dest = destination();
        // An existing destination must be replaced; a new one needs only its folder to exist.
        if (c.destinationExists)
            fWork.write(DestName, "old package");
        else
            QDir().mkpath(QFileInfo(dest).path());

        sign(c.store, apk, dest);

        // The signer consumes its source: nothing remains beside it, and the destination's folder
        // holds only the result.
        EXPECT_FALSE(QFileInfo::exists(apk));
        EXPECT_TRUE(filesBeside(apk).isEmpty()) << filesBeside(apk).join(' ').toStdString();
        EXPECT_EQ(filesBeside(dest), QStringList{QFileInfo(dest).fileName()});
        ExpectSignedAndAligned(dest);
        // Removed so that this case leaves nothing behind for the next one.
        QFile::remove(dest);
    }
}

// The build writes its archive aligned and readies the signer in its tool session before the
// archive is complete: the key is read first, the archive is signed where it lies once it is
// handed over, and it moves into place without a copy. A stop request, or a session that a
// build ending early has ended, leaves nothing to remove.
TEST_F(JarSignerTest, AnAlignedArchiveIsSignedWhereItLiesOnceReady)
{
    const QString aligned = fWork.file(QStringLiteral("aligned.apk"));
    // zipalign -f writes an aligned copy, which is kept only in memory so that each round can
    // write the same bytes afresh.
    ASSERT_EQ(RunTool(DebianAligner, {QStringLiteral("-f"), QStringLiteral("4"), fFixture->unsignedApk, aligned}).exitCode, 0u);
    const QByteArray archive = ReadAll(aligned);
    QFile::remove(aligned);
    const QString apk = fWork.file(ApkName);
    QDir().mkpath(QFileInfo(destination()).path());
    const TKeyStore &store = fFixture->pkcs12;
    enum { stopped, ended, handedOver };
    // Three ways for a round to end, each with a new session, stop source and signer.
    for (const int end : {stopped, ended, handedOver}) {
        SCOPED_TRACE(end == stopped ? "stopped" : end == ended ? "the session ended" : "signed once handed over");
        std::stop_source stop;
        const auto session = std::make_shared<TToolSession>(SessionEnvironment(store.key()));
        TJarSigner signer;
        signer.setStopToken(stop.get_token());
        signer.setSession(session);
        // Prepared before the archive is written, matching a build that readies the signer while
        // the archive is still being made.
        signer.prepare(store.key());
        fWork.write(ApkName, archive);
        // Inode of the archive as written; in the handed-over round, the destination must have the
        // same inode.
        const ino_t written = Inode(apk);
        if (end == stopped) {
            stop.request_stop();
            // A stop requested before signing raises ECancelled, and nothing appears at the
            // destination.
            EXPECT_THROW(signer.signApkFile(store.key(), apk, destination()), ECancelled);
            EXPECT_FALSE(QFileInfo::exists(destination()));
            continue;
        }
        if (end == ended) {
            session->end();
            // An ended session raises an application error instead of signing.
            EXPECT_THROW(signer.signApkFile(store.key(), apk, destination()), EAppError);
            EXPECT_FALSE(QFileInfo::exists(destination()));
            continue;
        }
        signer.signApkFile(store.key(), apk, destination());
        ExpectSignedAndAligned(destination());
        EXPECT_EQ(Inode(destination()), written) << "signed and moved, never copied";
    }
}

TEST_F(JarSignerTest, SigningFailureLeavesArchiveAndDestinationAlone)
{
    const TKeyStore &p12 = fFixture->pkcs12;
    const TKeyStore &jks = fFixture->jks;
    const struct {
        const char *name;
        TKeyStore store;
        // Cases with an empty archive sign the copy of the fixture's archive; the others overwrite
        // it first.
        QByteArray archive; // empty: the unsigned fixture
        QString says;
    } cases[] = {
        {"wrong store password", {p12.file, QStringLiteral("p a\"ss"), p12.alias, p12.keyPassword}, {},
         QStringLiteral("password of the key store")},
        {"unknown alias, the store's aliases listed", {jks.file, jks.storePassword, QStringLiteral("three"), jks.keyPassword},
         {}, QStringLiteral("no key named \"three\". Its keys are: \"one\", \"zwei \u00fc\"")},
        {"wrong key password", {jks.file, jks.storePassword, jks.alias, jks.storePassword}, {},
         QStringLiteral("password of the key \"one\" is wrong")},
        {"not a zip archive", p12, "PK\3\4 not really a zip archive", QStringLiteral("is not a zip archive")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString apk = copyUnsigned();
        if (!c.archive.isEmpty())
            fWork.write(ApkName, c.archive);
        // Snapshot of the source taken before signing, so any change to it shows.
        const QByteArray archiveBefore = ReadAll(apk);
        const QString dest = fWork.write(DestName, "old package");
        try {
            sign(c.store, apk, dest);
            ADD_FAILURE() << "no error raised";
        } catch (const EAppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The app could not be signed. "))) << e.what();
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
            // The details must carry jarsigner's own error line, while the message carries only
            // the part that follows "The app could not be signed. ".
            EXPECT_TRUE(e.details().contains(QStringLiteral("jarsigner error: ")) && e.details().contains(c.says))
                << e.details().toStdString();
        }
        EXPECT_EQ(ReadAll(apk), archiveBefore);
        EXPECT_EQ(filesBeside(apk), QStringList{QFileInfo(apk).fileName()});
        // The old destination stays byte for byte, and no file besides the source is left next to
        // it.
        EXPECT_EQ(ReadAll(dest), QByteArray("old package"));
    }
}

TEST_F(JarSignerTest, AlignerFailureLeavesTheDestinationAlone)
{
    const QString apk = copyUnsigned();
    const QString dest = fWork.write(DestName, "old package");
    // Blocks the aligner's output path, so the step after signing fails.
    QDir().mkpath(dest + QStringLiteral(".aligning")); // the aligner cannot write its output there
    // A stand-in aligner that finds nothing aligned, so that the signed archive is copied, not moved.
    const QString tools = fWork.file(QStringLiteral("tools/"));
    QDir().mkpath(tools);
    // Links to the real jars, so that only zipalign differs in this tools folder.
    for (const char *file : {"JarSigner.jar", "apksig.jar"})
        QFile::link(GetToolsFolder() + QLatin1String(file), tools + QLatin1String(file));
    // Answers -c with "Verification FAILED" and exit code 1, and passes every other call on to the
    // real zipalign.
    const QString aligner = fWork.write(QStringLiteral("tools/zipalign"), QStringLiteral(
        "#!/bin/sh\n[ \"$1\" = -c ] && { echo 'Verification FAILED'; exit 1; }\nexec \"%1\" \"$@\"\n")
        .arg(GetToolsFolder() + QStringLiteral("zipalign")).toUtf8());
    // Executable only by its owner; it runs as the aligner from the folder set below.
    QFile::setPermissions(aligner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    try {
        TJarSigner signer;
        // Points the signer at the folder holding these tools instead of the default one.
        signer.setProperty("toolPath", tools);
        const TKeyStore &store = fFixture->pkcs12;
        signer.signApkFile(store.key(), apk, dest);
        ADD_FAILURE() << "no error raised";
    } catch (const EAppError &e) {
        // The message starts with the align-failure text for the source archive, formatted with an
        // empty second argument.
        EXPECT_TRUE(e.message().startsWith(LangFormat(lang::lsSignAlignFailed, {apk, QString()}))) << e.what();
        // "succesful" is the exact word IsAlignerSuccess accepts, so the aligner's success text
        // must not appear in the message.
        EXPECT_FALSE(e.message().contains(QStringLiteral("succesful"))) << e.what();
    }
    EXPECT_EQ(ReadAll(dest), QByteArray("old package"));
    // The source archive is signed in place and kept.
    ExpectSignedAndAligned(apk); // signed in place, kept for a second try
}

TEST(JarSigner, MissingArchiveIsNamed)
{
    TempFolder folder;
    const QString apk = folder.file(QStringLiteral("gone \"x\".apk"));
    try {
        // Neither the key store nor the archive exists, and the error must name the archive.
        TJarSigner().signApkFile({folder.file(QStringLiteral("store.p12")), QStringLiteral("key"), QStringLiteral("pw"),
                                  QStringLiteral("pw")},
                                 apk, folder.file(QStringLiteral("out.apk")));
        ADD_FAILURE() << "no error raised";
    } catch (const EAppError &e) {
        // An exact match: the message consists of only the file-not-found text.
        EXPECT_EQ(e.message(), QStringLiteral("File \"%1\" not exists.").arg(apk));
    }
}

TEST_F(JarSignerTest, SignerTakesPlainPasswordsAndNeedsItsEnvironmentVariables)
{
    const TKeyStore &jks = fFixture->jks;
    const struct {
        const char *name;
        QStringList passwordOptions;
        QHash<QString, QString> environment;
        bool fails;
    } cases[] = {
        {"plain values", {"-storepass", jks.storePassword, "-keypass", jks.keyPassword}, {}, false},
        {"variables", {"-storepass:env", "S", "-keypass:env", "K"}, {{"S", jks.storePassword}, {"K", jks.keyPassword}}, false},
        {"variable not set", {"-storepass:env", "S", "-keypass:env", "TESSALY_UNSET_VARIABLE"}, {{"S", jks.storePassword}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString apk = copyUnsigned();
        // Runs JarSigner.jar directly with "-keystore", the password options, the archive and the
        // alias, without TJarSigner.
        TCommand command = JavaCommand.For(QStringLiteral("JarSigner.jar"),
                                           QStringList{"-keystore", jks.file} + c.passwordOptions + QStringList{apk, jks.alias});
        // The ":env" options read each password from the variable they name, so these cases set
        // the variables for the command.
        command.environment = c.environment;
        ToolRun run;
        RunAndCapture(command, run.exitCode, GetToolsFolder(), run.output);
        EXPECT_EQ(IsSignerFailure(run.output), c.fails) << run.output.toStdString();
        if (c.fails)
            EXPECT_TRUE(run.output.contains(QStringLiteral("TESSALY_UNSET_VARIABLE"))) << run.output.toStdString();
        else
            ExpectSignedAndAligned(apk);
        QFile::remove(apk);
    }
}

// Both checks match exact words: "exception, JARSIGNER" is neither; only the spelling "succesful"
// counts as aligner success; empty output is neither a failure nor a success.
TEST(JarSignerOutput, WordsAreMatchedExactly)
{
    const struct {
        const char *output;
        bool signerFailed;
        bool alignerSucceeded;
    } cases[] = {
        {"Signed with APK signature schemes v1, v2 and v3.", false, false},
        {"jarsigner error: wrong password", true, false},
        {"Exception in thread \"main\"", true, false},
        {"exception, JARSIGNER", false, false},
        {"Verification succesful", false, true},
        {"Verification successful", false, false},
        {"Verification FAILED", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsSignerFailure(QString::fromUtf8(c.output)), c.signerFailed) << c.output;
        EXPECT_EQ(IsAlignerSuccess(QString::fromUtf8(c.output)), c.alignerSucceeded) << c.output;
    }
}
