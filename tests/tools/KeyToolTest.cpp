/*
 * Tests TKeyTool directly: creating PKCS12 stores, listing their aliases, validating and checking
 * store and key passwords, and the free functions that read the tool's output and build problem
 * messages. The suite keeps one temporary folder and creates each shared store the first time it
 * is used. Reference stores are made with the JDK's own keytool through RunJdkTool, so the results
 * do not depend on the code under test. Store folders and file names contain non-ASCII letters,
 * blanks and double quotes. The tests under KeyToolOutput need no Java at all, because they feed
 * fixed text to the parsing functions.
 */
#include "AppErrors.h"
#include "AppUtils.h"
#include "TestSupport.h"
#include "uKeyTool.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

// ASCII with blanks and double quotes: a PKCS12 store. Other letters: a JKS store.
const QString StorePassword = QStringLiteral("pa ss \"word\" 1");
const QString UnicodePassword = QStringLiteral("p\u00e4 ss \"w\u00f6rd\"");
// The JKS store and key passwords differ, so the checks can tell whether the key password or the
// store password was used.
const QString JksStorePassword = QStringLiteral("jks store pass");
const QString JksKeyPassword = QStringLiteral("jks key pass");

// Runs one of the JDK's own tools beside our runtime, for stores and checks made independently.
QString RunJdkTool(const QString &tool, const QStringList &arguments, const QHash<QString, QString> &variables)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With TZ set to UTC, the validity lines contain "UTC", which the pattern in
    // CertificateIsSelfSignedForTheValidityInYears expects. The C.UTF-8 locale keeps the output in
    // English and encoded as UTF-8 for the decoding below.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The callers pass passwords here and name them with -storepass:env or -keypass:env, so the
    // passwords never appear on the command line.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // Merging stdout and stderr puts the tool's errors into the output that the failed check
    // prints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(GetExeFolder() + QStringLiteral("jre/bin/") + tool, arguments);
    // A timeout of -1 waits as long as the tool takes.
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    // A nonzero exit records a failure, but the output is still returned to the caller.
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    return output;
}

void MakeJksStore(const QString &path, const QString &alias)
{
    // Calling this twice on one path adds a second alias to the same JKS store. The key password
    // comes from variable K and the store password from variable S, so the two differ.
    RunJdkTool(QStringLiteral("keytool"),
               {QStringLiteral("-genkeypair"), QStringLiteral("-storetype"), QStringLiteral("JKS"),
                QStringLiteral("-keystore"), path, QStringLiteral("-alias"), alias,
                QStringLiteral("-keyalg"), QStringLiteral("RSA"), QStringLiteral("-keysize"), QStringLiteral("2048"),
                QStringLiteral("-validity"), QStringLiteral("30"), QStringLiteral("-dname"), QStringLiteral("CN=Old Key"),
                QStringLiteral("-storepass:env"), QStringLiteral("S"), QStringLiteral("-keypass:env"), QStringLiteral("K")},
               {{QStringLiteral("S"), JksStorePassword}, {QStringLiteral("K"), JksKeyPassword}});
}

// A copy of `store` cut to half its length, as an interrupted copy leaves it.
QString TruncatedCopy(const QString &store, const QString &path)
{
    QByteArray bytes = testsupport::ReadAll(store);
    // A store of 2600 bytes, for example, keeps its first 1300.
    bytes.truncate(bytes.size() / 2);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // fillRange fills size / 4 words of 32 bits, so for 4096 bytes all 1024 words are random; a
    // size that is not a multiple of 4 leaves its last bytes zero.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

// Each store is made on its first use only: every run of a Java tool costs a JVM start.
class KeyToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FindJre();
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        // The folder is held through a pointer so it can be created here and deleted in
        // TearDownTestSuite.
        sFolder = std::make_unique<testsupport::TempFolder>();
        QDir().mkpath(KeysFolder());
    }

    static void TearDownTestSuite()
    {
        // The cached paths are cleared too, so a second run of the suite creates its stores again
        // instead of pointing into a deleted folder.
        sTool.reset();
        sUnicodeStore.clear();
        sJksStore.clear();
        sFolder.reset();
    }

    // Every store path therefore contains a non-ASCII letter, a blank and double quotes.
    static QString KeysFolder() { return sFolder->path() + QStringLiteral("Schl\u00fcssel \"x\"/"); }

    // Holds the PKCS12 store it created, valid for one year.
    static TKeyTool &Tool()
    {
        // The first call creates the store with a full owner name, and
        // CertificateIsSelfSignedForTheValidityInYears checks each of its fields. The comma and
        // quotes in the names test how those fields are escaped.
        if (!sTool) {
            sTool = std::make_unique<TKeyTool>();
            sTool->setKeyPath(KeysFolder() + QStringLiteral("My St\u00f6re \"1\".KEY"));
            sTool->setKeyPassword(StorePassword);
            sTool->setValidity(1);
            sTool->setCreatorName(QStringLiteral("Ann Lee, Jr."));
            sTool->setOrganizational(QStringLiteral("Zenvo \"GmbH\""));
            sTool->setCityOrLocality(QStringLiteral("K\u00f6ln"));
            sTool->setStateOrProvince(QStringLiteral("NRW"));
            sTool->setCountryCode(QStringLiteral("DE"));
            sTool->CreateKey();
        }
        return *sTool;
    }

    static const QString &UnicodeStore()
    {
        // An empty string means the store has not been made yet.
        if (sUnicodeStore.isEmpty()) {
            TKeyTool tool;
            tool.setKeyPath(KeysFolder() + QStringLiteral("Zweiter.key"));
            tool.setKeyPassword(UnicodePassword);
            tool.setCreatorName(QStringLiteral("\u00c5sa"));
            tool.CreateKey();
            sUnicodeStore = tool.KeyPath();
        }
        return sUnicodeStore;
    }

    // Two aliases whose key password differs from the store password, made by the JDK's own tool.
    static const QString &JksStore()
    {
        if (sJksStore.isEmpty()) {
            sJksStore = KeysFolder() + QStringLiteral("old android.jks");
            // beta is created before alpha, so the alpha-then-beta order that the tests expect
            // does not come from creation order.
            MakeJksStore(sJksStore, QStringLiteral("beta"));
            MakeJksStore(sJksStore, QStringLiteral("alpha"));
        }
        return sJksStore;
    }

    // The certificate of Tool()'s key as "cert", made by the JDK's own tool: into a new
    // PKCS12 store, with StorePassword, and into a copy of JksStore().
    static void MakeCertificateStores(const QString &certificateOnly, const QString &mixed)
    {
        // The exported certificate is written to a file, and both imports below read it back from
        // there.
        const QString certificate = sFolder->file(QStringLiteral("key.cer"));
        const QHash<QString, QString> passwords = {{QStringLiteral("S"), StorePassword},
                                                   {QStringLiteral("J"), JksStorePassword}};
        RunJdkTool(QStringLiteral("keytool"),
                   {QStringLiteral("-exportcert"), QStringLiteral("-keystore"), Tool().KeyPath(), QStringLiteral("-alias"),
                    Tool().KeyName(), QStringLiteral("-storepass:env"), QStringLiteral("S"), QStringLiteral("-file"),
                    certificate},
                   passwords);
        // After the copy, the mixed store holds the private keys alpha and beta, and the import
        // adds the certificate entry "cert" beside them.
        ASSERT_TRUE(QFile::copy(JksStore(), mixed));
        // Each tuple gives the target store, its store type and the name of the variable that
        // holds its password. The PKCS12 store does not exist before the import creates it.
        for (const auto &[store, type, password] :
             {std::tuple{certificateOnly, "PKCS12", "S"}, std::tuple{mixed, "JKS", "J"}})
            RunJdkTool(QStringLiteral("keytool"),
                       {QStringLiteral("-importcert"), QStringLiteral("-noprompt"), QStringLiteral("-storetype"),
                        QString::fromLatin1(type), QStringLiteral("-keystore"), store, QStringLiteral("-alias"),
                        QStringLiteral("cert"), QStringLiteral("-file"), certificate, QStringLiteral("-storepass:env"),
                        QString::fromLatin1(password)},
                       passwords);
    }

    // These statics are shared by every test in the suite and live from SetUpTestSuite until
    // TearDownTestSuite.
    static inline std::unique_ptr<testsupport::TempFolder> sFolder;
    static inline std::unique_ptr<TKeyTool> sTool;
    static inline QString sUnicodeStore;
    static inline QString sJksStore;
};

TEST_F(KeyToolTest, CreateKeyNamesTheKeyAfterTheFileAndTheListAppends)
{
    // The alias is the file name in lower case without its extension: "My Störe \"1\".KEY" becomes
    // "my störe \"1\"".
    EXPECT_EQ(Tool().KeyName(), QStringLiteral("my st\u00f6re \"1\""));
    EXPECT_TRUE(QDir(Tool().KeyRootPath()).exists());

    // The list starts with "kept" to show that GetKeyList appends to the list and keeps the order
    // of its calls instead of replacing the contents.
    QStringList keys{QStringLiteral("kept")};
    Tool().GetKeyList(Tool().KeyPath(), StorePassword, &keys);
    Tool().GetKeyList(UnicodeStore(), UnicodePassword, &keys);
    Tool().GetKeyList(JksStore(), JksStorePassword, &keys);
    EXPECT_EQ(keys, QStringList({QStringLiteral("kept"), Tool().KeyName(), QStringLiteral("zweiter"),
                                 QStringLiteral("alpha"), QStringLiteral("beta")}));
}

TEST_F(KeyToolTest, ValidationsTellRightFromWrong)
{
    const QString store = Tool().KeyPath();
    const QString alias = Tool().KeyName();
    const struct {
        const char *what;
        QString store, password, alias, keypass; // no alias: the store password alone is tested
        bool expected;
    } cases[] = {
        {"store password", store, StorePassword, {}, {}, true},
        {"wrong store password", store, StorePassword + QStringLiteral("x"), {}, {}, false},
        {"missing store", store + QStringLiteral(".gone"), StorePassword, {}, {}, false},
        {"key password", store, StorePassword, alias, StorePassword, true},
        {"wrong key password", store, StorePassword, alias, QStringLiteral("pa ss \"word\" 2"), false},
        {"unknown alias", store, StorePassword, QStringLiteral("other"), StorePassword, false},
        {"key with wrong store password", store, QStringLiteral("wrong pass"), alias, StorePassword, false},
        {"other letters", UnicodeStore(), UnicodePassword, QStringLiteral("zweiter"), UnicodePassword, true},
        {"other letters, wrong", UnicodeStore(), QStringLiteral("pa ss \"word\""), {}, {}, false},
        {"JKS store password", JksStore(), JksStorePassword, {}, {}, true},
        {"JKS key password apart from the store's", JksStore(), JksStorePassword, QStringLiteral("beta"), JksKeyPassword, true},
        {"JKS store password as key password", JksStore(), JksStorePassword, QStringLiteral("alpha"), JksStorePassword, false},
    };
    for (const auto &c : cases) {
        // An empty alias chooses the store-only validation; any other value checks the key under
        // that alias.
        const bool valid = c.alias.isEmpty() ? Tool().ValidateStorePassword(c.store, c.password)
                                             : Tool().ValidateKeyPassword(c.store, c.password, c.alias, c.keypass);
        EXPECT_EQ(valid, c.expected) << c.what;
    }
}

// Every way a store or key can be wrong comes back as its own problem, named by the tool itself.
TEST_F(KeyToolTest, ChecksTellWhatIsWrongWithTheStoreOrKey)
{
    using enum TKeyStoreProblem;
    const QString store = Tool().KeyPath();
    const QString alias = Tool().KeyName();
    const QString certificates = sFolder->file(QStringLiteral("certificates.p12"));
    const QString mixed = sFolder->file(QStringLiteral("mixed.jks"));
    // The checks below also use a store that holds only a certificate and a JKS store that mixes
    // private keys with a certificate.
    MakeCertificateStores(certificates, mixed);
    // An empty file, random bytes, a truncated copy and a folder are each expected to count as not
    // being a key store.
    const QString empty = sFolder->write(QStringLiteral("empty.key"), {});
    const QString random = sFolder->write(QStringLiteral("random.key"), RandomBytes(4096));
    const QString truncated = TruncatedCopy(store, sFolder->file(QStringLiteral("truncated.p12")));
    const QString folder = sFolder->file(QStringLiteral("folder.key"));
    QDir().mkpath(folder);
    const struct {
        const char *what;
        QString store, password, alias, keypass; // no alias: the store password alone is checked
        TKeyStoreProblem problem;
    } cases[] = {
        {"a good store", store, StorePassword, {}, {}, none},
        {"a good key", store, StorePassword, alias, StorePassword, none},
        {"no file", store + QStringLiteral(".gone"), StorePassword, {}, {}, noStoreFile},
        {"an empty file", empty, StorePassword, {}, {}, notAKeyStore},
        {"random bytes", random, StorePassword, {}, {}, notAKeyStore},
        {"a truncated PKCS12 store", truncated, StorePassword, {}, {}, notAKeyStore},
        {"a folder", folder, StorePassword, {}, {}, notAKeyStore},
        {"a folder, asked for a key", folder, StorePassword, alias, StorePassword, notAKeyStore},
        {"wrong store password", store, StorePassword + QStringLiteral("x"), {}, {}, wrongStorePassword},
        {"wrong store password, asked for a key", store, QStringLiteral("wrong pass"), alias, StorePassword,
         wrongStorePassword},
        {"JKS, wrong store password", JksStore(), StorePassword, {}, {}, wrongStorePassword},
        {"no such alias", store, StorePassword, QStringLiteral("other"), StorePassword, noSuchAlias},
        {"a certificate asked for as the key", certificates, StorePassword, QStringLiteral("cert"), StorePassword,
         noSuchAlias},
        {"wrong key password", store, StorePassword, alias, QStringLiteral("pa ss \"word\" 2"), wrongKeyPassword},
        {"JKS, the store's password for the key's", JksStore(), JksStorePassword, QStringLiteral("alpha"),
         JksStorePassword, wrongKeyPassword},
        {"a certificate-only store opens", certificates, StorePassword, {}, {}, none},
    };
    for (const auto &c : cases) {
        const TKeyStoreCheck check = c.alias.isEmpty()
                                         ? Tool().CheckStorePassword(c.store, c.password)
                                         : Tool().CheckKeyPassword(c.store, c.password, c.alias, c.keypass);
        EXPECT_EQ(check.problem, c.problem) << c.what << "\n" << check.report.toStdString();
        // A report that names a problem must contain the tool's own "KeyTool failure: " line, and
        // a good store's report must not.
        EXPECT_EQ(check.report.contains(QStringLiteral("KeyTool failure: ")), c.problem != none) << c.what;
    }

    // Only private keys are listed, and a store without any is refused.
    EXPECT_EQ(Tool().ListKeys(mixed, JksStorePassword), QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
    const struct {
        const char *what;
        QString store, password;
        TKeyStoreProblem problem;
    } refused[] = {
        {"certificates only", certificates, StorePassword, noPrivateKey},
        {"random bytes", random, StorePassword, notAKeyStore},
        {"wrong store password", store, QStringLiteral("wrong pass"), wrongStorePassword},
    };
    // Each refused listing must throw EKeyStoreError, whose message is the text built for its
    // problem and store and whose details hold the tool's report.
    for (const auto &r : refused) {
        try {
            Tool().ListKeys(r.store, r.password);
            ADD_FAILURE() << r.what << ": listed";
        } catch (const EKeyStoreError &e) {
            EXPECT_EQ(e.problem(), r.problem) << r.what;
            EXPECT_EQ(e.message(), KeyStoreProblemText(r.problem, r.store)) << r.what;
            EXPECT_FALSE(e.details().isEmpty()) << r.what;
        }
    }
}

TEST_F(KeyToolTest, CertificateIsSelfSignedForTheValidityInYears)
{
    // The JDK's tool lists the store verbosely, so the certificate is checked independently of
    // TKeyTool.
    const QString listing = RunJdkTool(QStringLiteral("keytool"),
                                       {QStringLiteral("-list"), QStringLiteral("-v"), QStringLiteral("-keystore"),
                                        Tool().KeyPath(), QStringLiteral("-storepass:env"), QStringLiteral("S")},
                                       {{QStringLiteral("S"), StorePassword}});
    // The creator name contains a comma and the organisation contains quotes, so both values are
    // quoted and the inner quotes escaped with backslashes; the locality needs neither.
    const QString owner = QStringLiteral("CN=\"Ann Lee, Jr.\", O=\"Zenvo \\\"GmbH\\\"\", L=K\u00f6ln, ST=NRW, C=DE");
    for (const QString &expected : {QStringLiteral("Keystore type: PKCS12"), QStringLiteral("Owner: ") + owner,
                                    QStringLiteral("Issuer: ") + owner, QStringLiteral("Version: 3"),
                                    QStringLiteral("Signature algorithm name: SHA256withRSA"),
                                    QStringLiteral("2048-bit RSA key")})
        EXPECT_TRUE(listing.contains(expected)) << expected.toStdString() << "\n" << listing.toStdString();

    // Each date captures month, day and time separately from the year, because the zone name "UTC"
    // sits between them; the leading day name is skipped.
    const QRegularExpression validity(
        QStringLiteral("Valid from: \\w+ (\\w+ \\d+ [\\d:]+) UTC (\\d+) until: \\w+ (\\w+ \\d+ [\\d:]+) UTC (\\d+)"));
    const auto match = validity.match(listing);
    ASSERT_TRUE(match.hasMatch()) << listing.toStdString();
    const QString format = QStringLiteral("MMM d HH:mm:ss yyyy");
    // Joining a time capture and its year gives text in the form "MMM d HH:mm:ss yyyy".
    const QDateTime from = QDateTime::fromString(match.captured(1) + u' ' + match.captured(2), format);
    const QDateTime until = QDateTime::fromString(match.captured(3) + u' ' + match.captured(4), format);
    ASSERT_TRUE(from.isValid() && until.isValid()) << listing.toStdString();
    // Tool() set a validity of 1 year, which this check expects to be 365 days.
    EXPECT_EQ(from.daysTo(until), 365);
    EXPECT_EQ(from.time(), until.time());
}

TEST_F(KeyToolTest, CreateKeyFailuresRaiseWithTheToolsOutputAsDetails)
{
    const struct {
        const char *what;
        QString path, password, creatorName;
        const char *reason;
    } cases[] = {
        {"existing alias", Tool().KeyPath(), StorePassword, QStringLiteral("Ann"), "already exists"},
        {"no owner name", sFolder->file(QStringLiteral("nameless.key")), StorePassword, {}, "owner's name is empty"},
        {"short password", sFolder->file(QStringLiteral("short.key")), QStringLiteral("12345"), QStringLiteral("Ann"),
         "at least 6 characters"},
        {"missing folder", sFolder->file(QStringLiteral("gone/new.key")), StorePassword, QStringLiteral("Ann"),
         "does not exist"},
    };
    for (const auto &c : cases) {
        // Whether the file existed beforehand is recorded, so the check at the end can show that a
        // failed creation neither creates nor removes the file.
        const bool existed = QFile::exists(c.path);
        TKeyTool tool;
        tool.setKeyPath(c.path);
        tool.setKeyPassword(c.password);
        tool.setCreatorName(c.creatorName);
        try {
            tool.CreateKey();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EAppError &e) {
            EXPECT_EQ(e.message(), LangText(lang::lsKeyToolCreateFailed)) << c.what;
            EXPECT_TRUE(e.details().contains(QStringLiteral("Exception"))) << c.what;
            EXPECT_TRUE(e.details().contains(QString::fromUtf8(c.reason))) << c.what << ": " << e.details().toStdString();
        }
        EXPECT_EQ(QFile::exists(c.path), existed) << c.what;
    }
}

TEST_F(KeyToolTest, ChangedKeyPasswordIsSavedInTheStoresOwnType)
{
    const QString copy = sFolder->file(QStringLiteral("changed.jks"));
    ASSERT_TRUE(QFile::copy(JksStore(), copy));
    // KeyTool.jar is run directly to change alpha's key password. All three passwords are passed
    // through environment variables.
    TCommand command = JavaCommand.For(
        QStringLiteral("KeyTool.jar"),
        {QStringLiteral("-keypasswd"), QStringLiteral("-alias"), QStringLiteral("alpha"), QStringLiteral("-keypass:env"),
         QStringLiteral("OLD"), QStringLiteral("-new:env"), QStringLiteral("NEW"), QStringLiteral("-storepass:env"),
         QStringLiteral("STORE"), QStringLiteral("-keystore"), copy});
    command.environment = {{QStringLiteral("OLD"), JksKeyPassword},
                           {QStringLiteral("NEW"), UnicodePassword},
                           {QStringLiteral("STORE"), JksStorePassword}};
    // Only the output is checked; the exit code is not.
    quint32 exitCode = 0;
    QString output;
    RunAndCapture(command, exitCode, GetToolsFolder(), output);
    EXPECT_FALSE(output.contains(QStringLiteral("Exception"))) << output.toStdString();

    // A tool without a store of its own can still validate any store passed to it.
    const TKeyTool tool;
    EXPECT_TRUE(tool.ValidateKeyPassword(copy, JksStorePassword, QStringLiteral("alpha"), UnicodePassword));
    // The old key password must no longer open alpha, so the change was really saved to the copy.
    EXPECT_FALSE(tool.ValidateKeyPassword(copy, JksStorePassword, QStringLiteral("alpha"), JksKeyPassword));
}

TEST(KeyToolOutput, ListLinesGiveTheTextBeforeTheirFirstComma)
{
    // None of these header lines contains a comma, so none of them yields a name.
    const QString header = QStringLiteral("Keystore type: JKS\nKeystore provider: SUN\n\nYour keystore contains 2 entries\n\n");
    const QString entries = QStringLiteral("mykey, Dec 12, 2026, PrivateKeyEntry,\n"
                                           "Certificate fingerprint (SHA-256): 0A:1B\n"
                                           "other, Jan 1, 2027, trustedCertEntry,\n");
    const struct {
        const char *what;
        QString output;
        QStringList expected;
    } cases[] = {
        {"line feeds", header + entries, {QStringLiteral("mykey"), QStringLiteral("other")}},
        {"CR LF", QString(header + entries).replace(u'\n', QStringLiteral("\r\n")),
         {QStringLiteral("mykey"), QStringLiteral("other")}},
        {"untrimmed, last line unended", QStringLiteral(" my key ,x\r\nlast,"), {QStringLiteral(" my key "), QStringLiteral("last")}},
        {"error text", QStringLiteral("KeyTool error: java.lang.Exception: Keystore was tampered with\n"), {}},
        {"nothing", QString(), {}},
    };
    for (const auto &c : cases) {
        QStringList keys{QStringLiteral("kept")};
        ParseKeyList(c.output, &keys);
        // Every parse appends after the "kept" entry, which is never replaced.
        EXPECT_EQ(keys, QStringList{QStringLiteral("kept")} + c.expected) << c.what;
    }
}

TEST(KeyToolOutput, OnlyTheCapitalisedWordCountsAsFailure)
{
    const struct {
        const char *output;
        bool failure;
    } cases[] = {
        {"KeyTool error: java.lang.Exception: Alias <x> does not exist", true},
        {"java.security.UnrecoverableKeyException", true},
        {"no exception here", false},
        {"EXCEPTION", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyToolReportsFailure(QString::fromUtf8(c.output)), c.failure) << c.output;
}

TEST(KeyToolOutput, TheProblemIsReadFromTheToolsOwnLine)
{
    using enum TKeyStoreProblem;
    const struct {
        const char *output;
        TKeyStoreProblem problem;
    } cases[] = {
        {"Keystore type: PKCS12\nmykey, 1 Jan 2027, PrivateKeyEntry,\n", none},
        {"", none},
        {"KeyTool error: java.lang.Exception: Alias <x> does not exist\r\nKeyTool failure: no-such-alias\r\n", noSuchAlias},
        {"KeyTool error: java.lang.Exception: x\nKeyTool failure: not-a-private-key\n", noSuchAlias},
        {"KeyTool error: java.lang.Exception: x\nKeyTool failure: wrong-key-password", wrongKeyPassword},
        {"KeyTool error: java.lang.Exception: x\nKeyTool failure: something-new\n", failed},
        {"KeyTool error: java.lang.Exception: Keystore was tampered with, or password was incorrect\n", failed},
        {"Error: Unable to access jarfile KeyTool.jar\n", failed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyToolProblem(QString::fromUtf8(c.output)), c.problem) << c.output;
}

TEST(KeyToolOutput, AnUnknownAliasNamesTheKeysThereAre)
{
    const QString store = QStringLiteral("/k/books.key");
    // With keys given, the message names the store, the missing alias and the keys joined by ", ".
    const QString withKeys = KeyStoreProblemText(TKeyStoreProblem::noSuchAlias, store, QStringLiteral("nope"),
                                                 {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(withKeys, LangFormat(lang::lsKeyNotInStore, {store, QStringLiteral("nope"), QStringLiteral("a, b")}));
    // Without keys, a different message names only the store.
    EXPECT_EQ(KeyStoreProblemText(TKeyStoreProblem::noSuchAlias, store, QStringLiteral("nope")),
              LangFormat(lang::lsKeyStoreNoKeys, {store}));
}
