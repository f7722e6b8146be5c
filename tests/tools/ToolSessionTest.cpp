/*
 * Checks that a TToolSession answers key store checks through one long-lived Java process, that a
 * stop request or a silent spell ends its child and closes the session, and that
 * PrepareClassArchive makes a runtime's class data archive once, keeps it private and refuses
 * archives others could have written. The fixture builds one PKCS12 store per suite with the
 * runtime's keytool. It points XDG_CACHE_HOME at a fresh folder for every test and restores it
 * afterwards. Tests see which processes a session starts by installing a hook with
 * SetProcessStartHook and clearing it before they assert.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uKeyTool.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uPasswordVariables.h"
#include "uProcess.h"
#include "uToolSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <thread>

using testsupport::TempFolder;

namespace {

using namespace std::chrono_literals;

// Used as both store and key password for every store made here; the wrong passwords in the cases
// differ from it, so each problem can be reached.
const QString Password = QStringLiteral("session pass 1");

// Signal 0 is never delivered; kill only checks the pid. ESRCH means there is no such process,
// while success or EPERM mean one still exists, so both give false.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The mode of the path itself, not of what a link points to, since lstat does not follow links.
// 07777 keeps the permission, setuid, setgid and sticky bits, and a path lstat cannot read gives
// 0.
mode_t ModeOf(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class ToolSessionTest : public ::testing::Test {
public:
    // Runs once before the suite. FindJre must come first because MakeStore finds keytool beside
    // JavaCommand.program. The language strings must be loaded for LangText and LangFormat to give
    // the messages the tests compare.
    static void SetUpTestSuite()
    {
        FindJre();
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        sFolder = new TempFolder;
        MakeStore(Store(), {QStringLiteral("-storetype"), QStringLiteral("PKCS12")});
    }
    // A store of one RSA key "books" made by the JDK's own key tool, with `options` of its own.
    static void MakeStore(const QString &path, const QStringList &options)
    {
        QProcess keytool;
        // Merged output, so the text of a failing run appears in the assertion message below.
        keytool.setProcessChannelMode(QProcess::MergedChannels);
        // keytool is taken from the same folder as the java program, so the store is made by the
        // runtime the sessions use.
        keytool.start(QFileInfo(JavaCommand.program).path() + QStringLiteral("/keytool"),
                      options + QStringList{QStringLiteral("-genkeypair"), QStringLiteral("-keystore"), path,
                                            QStringLiteral("-alias"), QStringLiteral("books"), QStringLiteral("-keyalg"),
                                            QStringLiteral("RSA"), QStringLiteral("-keysize"), QStringLiteral("2048"),
                                            QStringLiteral("-validity"), QStringLiteral("30"), QStringLiteral("-dname"),
                                            QStringLiteral("CN=Books"), QStringLiteral("-storepass"), Password,
                                            QStringLiteral("-keypass"), Password});
        // -1 waits with no time limit.
        keytool.waitForFinished(-1);
        // A fatal assertion in a void function ends only this function; the caller goes on, with
        // the failure already recorded.
        ASSERT_EQ(keytool.exitCode(), 0) << keytool.readAll().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite; sFolder is null outside them.
    static QString Store() { return sFolder->file(QStringLiteral("books.p12")); }

    void SetUp() override
    {
        // Saved so TearDown can put it back. Each test's cache lies in its own fTemp, so no test
        // sees class archives another test left behind.
        fCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(fTemp.file(QStringLiteral("cache"))));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", fCacheHome); }

    static inline TempFolder *sFolder = nullptr;
    TempFolder fTemp;
    QByteArray fCacheHome;
};

} // namespace

// The key tool's checks say the same in the session as on their own, and each session is one
// Java process however many checks it answers.
TEST_F(ToolSessionTest, KeyChecksTellWhatIsWrongInOneProcess)
{
    using enum TKeyStoreProblem;
    const struct {
        const char *what;
        QString store, password, alias, keypass;
        TKeyStoreProblem problem;
    } cases[] = {
        {"the key", Store(), Password, QStringLiteral("books"), Password, none},
        {"wrong store password", Store(), QStringLiteral("wrong pass 1"), QStringLiteral("books"), Password,
         wrongStorePassword},
        {"wrong key password", Store(), Password, QStringLiteral("books"), QStringLiteral("wrong pass 2"), wrongKeyPassword},
        {"no such key", Store(), Password, QStringLiteral("other"), Password, noSuchAlias},
        {"no store", Store() + QStringLiteral(".gone"), Password, QStringLiteral("books"), Password, noStoreFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList started;
        // Records every process started while the hook is set, as its arguments joined by spaces.
        SetProcessStartHook([&started](const TCommand &command) { started << command.arguments.join(u' '); });
        // The session gets the same store, alias and passwords as the checks, before any check
        // runs.
        const auto session = std::make_shared<TToolSession>(SessionEnvironment({c.store, c.alias, c.password, c.keypass}));
        TKeyTool tool;
        tool.setSession(session);
        for (int twice = 0; twice < 2; ++twice) { // the second answer comes from what the first opened
            const TKeyStoreCheck check = tool.CheckKeyPassword(c.store, c.password, c.alias, c.keypass);
            EXPECT_EQ(check.problem, c.problem) << check.report.toStdString();
        }
        // Checking only the store can find a wrong store password or a missing file, but not a
        // wrong key password or alias. For "wrong key password" or "no such key" the expected
        // result is therefore none.
        EXPECT_EQ(tool.CheckStorePassword(c.store, c.password).problem, c.problem == wrongStorePassword ? c.problem
                                                                        : c.problem == noStoreFile     ? c.problem
                                                                                                       : none);
        // Cleared before asserting, so the hook, which holds a reference to started, is not called
        // once this iteration's list is gone.
        SetProcessStartHook({});
        // Three checks, one start: the whole case runs in the session's single Java process, whose
        // arguments end in the BuildTools.jar it runs.
        ASSERT_EQ(started.size(), 1) << started.join(u'\n').toStdString();
        EXPECT_TRUE(started[0].endsWith(QStringLiteral("BuildTools.jar")));
    }
}

// Stores the session's quick password keys read (the default protection, here with few
// iterations) and those they leave to the platform (the older PKCS12 ciphers, JKS) open alike,
// and a wrong password is told apart in each.
TEST_F(ToolSessionTest, StoresOfEveryProtectionOpenInTheSession)
{
    using enum TKeyStoreProblem;
    const struct {
        const char *what;
        QStringList options;
    } stores[] = {
        {"older PKCS12 ciphers", {QStringLiteral("-storetype"), QStringLiteral("PKCS12"), QStringLiteral("-J-Dkeystore.pkcs12.legacy")}},
        {"JKS", {QStringLiteral("-storetype"), QStringLiteral("JKS")}},
        {"few iterations", {QStringLiteral("-storetype"), QStringLiteral("PKCS12"),
                            QStringLiteral("-J-Dkeystore.pkcs12.keyPbeIterationCount=3"),
                            QStringLiteral("-J-Dkeystore.pkcs12.macIterationCount=2")}},
    };
    for (const auto &c : stores) {
        SCOPED_TRACE(c.what);
        // One file per store kind, named from its label: "older PKCS12 ciphers" gives
        // older-PKCS12-ciphers.key.
        const QString store = fTemp.file(QString::fromUtf8(c.what).replace(u' ', u'-') + QStringLiteral(".key"));
        MakeStore(store, c.options);
        for (const QString &password : {Password, QStringLiteral("wrong pass 3")}) {
            // A fresh session for each password, with the same password given as both the store
            // and the key password.
            const auto session = std::make_shared<TToolSession>(SessionEnvironment({store, QStringLiteral("books"), password, password}));
            TKeyTool tool;
            tool.setSession(session);
            const TKeyStoreCheck check = tool.CheckKeyPassword(store, password, QStringLiteral("books"), password);
            // With the wrong password given for both, the expected problem is the store
            // password's, not the key password's.
            EXPECT_EQ(check.problem, password == Password ? none : wrongStorePassword) << check.report.toStdString();
        }
    }
}

// A request that never ends (the manifest tool reading a pipe nobody writes) is ended at once by
// a stop request, or when it stays silent past its bound; the session then refuses more work.
TEST_F(ToolSessionTest, StopAndSilenceEndTheChildAtOnce)
{
    // A named pipe where the manifest tool will read its manifest. Opening a FIFO for reading
    // blocks until a writer comes, and none ever does, so the request cannot end by itself.
    const QString pipe = fTemp.file(QStringLiteral("work/AndroidManifest.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("work")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList arguments = {fTemp.file(QStringLiteral("work/")), fTemp.file(QStringLiteral("stage/")),
                                   QStringLiteral("com.example.book"), QStringLiteral("1"), QStringLiteral("Book"),
                                   QStringLiteral("2"), QStringLiteral("Book"), QStringLiteral("3"), QStringLiteral("1.0"),
                                   QStringLiteral("4"), QString(), QStringLiteral("0")};
    // true: a stop request ends the run; false: nothing is requested, and the silence bound must
    // end it.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "silent");
        TToolSession session(SessionEnvironment({}));
        // Taken before the run, so it can be checked once the child should be gone.
        const pid_t pid = session.pid();
        std::stop_source source;
        // Waits 1.5 s, then requests a stop only in the stopped case. A jthread joins at the end
        // of each iteration, so neither iteration ends before the sleep does.
        std::jthread stopper([&] {
            std::this_thread::sleep_for(1500ms);
            if (stop)
                source.request_stop();
        });
        // In the stopped case the bound is 0s and the expected end is the cancellation at 1.5 s.
        // In the silent case the token is never requested, so the 3 s bound must end the run; that
        // is why the expected message is formatted with 3.
        const TRunLimits limits{source.get_token(), stop ? 0s : 3s};
        const auto started = std::chrono::steady_clock::now();
        QString message;
        try {
            session.run(QStringLiteral("manifest"), arguments, limits, QStringLiteral("Manifest.jar"));
            ADD_FAILURE() << "answered";
        } catch (const ECancelled &cancelled) {
            message = cancelled.message();
        } catch (const EAppError &error) {
            message = error.message();
        }
        // Well above the 1.5 s and 3 s ends but far below a hang.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_EQ(message, stop ? LangText(lang::lsBuildCancelled)
                                : LangFormat(lang::lsToolTimedOut, {QStringLiteral("Manifest.jar"), 3}));
        // The child must actually be ended, not merely left behind.
        EXPECT_TRUE(ProcessIsGone(pid));
        // A session whose request was stopped or timed out refuses any further run, even of
        // another tool.
        EXPECT_THROW(session.run(QStringLiteral("keytool"), {}, {}, QStringLiteral("KeyTool.jar")), EAppError);
    }
}

// The first session of a runtime leaves its class data archive in the user's cache folder,
// private to the user; the next maps it.
TEST_F(ToolSessionTest, TheClassArchiveIsMadeOnceAndThenUsed)
{
    const QString cache = ProgramCacheFolder();
    // Prepared before any session of this test exists; a non-empty made says the archive is still
    // to be made.
    const TClassArchive first = PrepareClassArchive(JavaCommand.program, GetToolsFolder(), cache);
    ASSERT_FALSE(first.made.isEmpty());
    {
        const auto session = std::make_shared<TToolSession>(SessionEnvironment({Store(), {}, Password, Password}));
        TKeyTool tool;
        tool.setSession(session);
        EXPECT_EQ(tool.CheckStorePassword(Store(), Password).problem, TKeyStoreProblem::none);
    }
    ASSERT_TRUE(QFileInfo::exists(first.path));
    // Private to the user: read and write for the owner, nothing for group or others.
    EXPECT_EQ(ModeOf(first.path), mode_t(0600));
    // The made path is gone once the session is over, while the archive stays at path.
    EXPECT_FALSE(QFileInfo::exists(first.made));
    const TClassArchive next = PrepareClassArchive(JavaCommand.program, GetToolsFolder(), cache);
    EXPECT_EQ(next.path, first.path);
    EXPECT_TRUE(next.made.isEmpty());
    // The only runtime argument is the one that names the existing archive.
    EXPECT_EQ(next.runtimeArguments, QStringList{QStringLiteral("-XX:SharedArchiveFile=") + first.path});
    QStringList started;
    SetProcessStartHook([&started](const TCommand &command) { started << command.arguments; });
    {
        const auto session = std::make_shared<TToolSession>(SessionEnvironment({Store(), {}, Password, Password}));
        TKeyTool tool;
        tool.setSession(session);
        EXPECT_EQ(tool.CheckStorePassword(Store(), Password).problem, TKeyStoreProblem::none);
    }
    SetProcessStartHook({});
    // The second session's process was started with that argument.
    EXPECT_TRUE(started.contains(next.runtimeArguments[0]));
}

// An archive someone else could have written is never mapped: it is made again. Another runtime
// (here: the same program file, changed) gets an archive of its own.
TEST_F(ToolSessionTest, AnArchiveNotSafelyOursIsMadeAgain)
{
    const QString cache = fTemp.file(QStringLiteral("own"));
    const QString java = fTemp.write(QStringLiteral("runtime/bin/java"), "a runtime");
    // A runtime file of a few bytes is enough, since the archive path depends on the program file,
    // as the end of this test shows.
    const QString path = PrepareClassArchive(java, GetToolsFolder(), cache).path;
    const QString other = fTemp.write(QStringLiteral("other.jsa"), "classes");
    // The cases run in order, each planting over what the previous one left at path: first an
    // empty private file, which is used, then the same file opened to the group, then to all, then
    // a link and a folder in its place. other is made private before the loop, so the link case is
    // refused for being a link, not for its target's mode.
    const struct {
        const char *what;
        std::function<void()> plant;
        bool used;
    } cases[] = {
        {"ours, private", [&] { QFile(path).open(QIODevice::WriteOnly); ::chmod(QFile::encodeName(path).constData(), 0600); }, true},
        {"writable by the group", [&] { ::chmod(QFile::encodeName(path).constData(), 0660); }, false},
        {"writable by all", [&] { ::chmod(QFile::encodeName(path).constData(), 0606); }, false},
        {"a link to a private file", [&] { QFile::remove(path); QFile::link(other, path); }, false},
        {"a folder", [&] { QFile::remove(path); QDir().mkpath(path); }, false},
    };
    ::chmod(QFile::encodeName(other).constData(), 0600);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const TClassArchive archive = PrepareClassArchive(java, GetToolsFolder(), cache);
        EXPECT_EQ(archive.path, path);
        // A used archive needs nothing made and adds the SharedArchiveFile argument; a refused one
        // leaves made set and no such argument.
        EXPECT_EQ(archive.made.isEmpty(), c.used);
        EXPECT_EQ(archive.runtimeArguments.value(0).startsWith(QStringLiteral("-XX:SharedArchiveFile=")), c.used);
    }
    QFile file(java);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Only the modification time changes, set a day back, yet the preparation gives a different
    // path, as for another runtime.
    file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_NE(PrepareClassArchive(java, GetToolsFolder(), cache).path, path);
    // A cache folder others may write in holds no archive at all.
    ::chmod(QFile::encodeName(cache).constData(), 0777);
    EXPECT_TRUE(PrepareClassArchive(java, GetToolsFolder(), cache).runtimeArguments.isEmpty());
}
