/*
 * Tests TKeyToolJob, which runs key tool operations in the background and reports each one through
 * its finished signal as a TKeyToolResult. Each test starts an operation on the fixture's job and
 * then uses NextResult to take that operation's single result from a QSignalSpy that was connected
 * when the fixture was built. The tests cover these cases: results arrive once each and on the
 * caller's thread; a wrong password comes back differently from a failed listing or creation; a
 * tool that cannot start counts as a failure; a job accepts only one operation at a time and
 * cancel ends it. The last test uses ChildProcesses, which reads /proc, to show that destroying a
 * running job leaves no child process behind.
 */
#include "TestSupport.h"
#include "uKeyTool.h"
#include "uKeyToolJob.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The blanks and double quotes must reach the tool unchanged, or every check below would report a
// wrong password.
const QString Password = QStringLiteral("job pass \"1\"");

// The processes this test started and has not yet reaped, by their process ids.
QStringList ChildProcesses()
{
    QStringList children;
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Entries that are not process ids, such as self, either fail to open or name a process whose
    // parent is not this one, so they never match.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can exit between the listing and the open; it is then simply not counted.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The parent's id is the second field after the command name, which may hold blanks.
        const QString line = QString::fromUtf8(stat.readAll());
        // The stat line reads "pid (command) state ppid ...". For example, "42 (java) S 17 ..."
        // cut after the last ")" plus the blank gives "S 17 ...", so field 1 is "17". Searching
        // for the last ")" keeps a ")" inside the command name from shifting the fields.
        const QStringList fields = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields.at(1) == self)
            children << pid;
    }
    return children;
}

// The next result the job sent, waiting for it when none has come yet.
TKeyToolResult NextResult(QSignalSpy &spy)
{
    // A result that has already been caught is taken without waiting. A wait of up to two minutes
    // leaves time for a JVM to start.
    if (spy.isEmpty() && !spy.wait(120000)) {
        ADD_FAILURE() << "the job sent no result";
        // The failure is recorded without aborting, and the default result lets the caller's own
        // checks fail as well.
        return {};
    }
    // takeFirst removes the signal, so the next call returns the following result. Argument 0 is
    // the result itself.
    return spy.takeFirst().at(0).value<TKeyToolResult>();
}

} // namespace

class KeyToolJobTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FindJre();
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }

    void SetUp() override
    {
        // If the strings were missing, every expected message would be empty and the message
        // comparisons could pass on empty text.
        ASSERT_FALSE(LangText(lang::lsKeyToolReadFailed).isEmpty()) << "the language file was not loaded";
    }

    // A store made directly, for the tests that read one.
    QString MakeStore()
    {
        // The store is created synchronously, and its key alias comes from the file name, which
        // gives "made".
        TKeyTool tool;
        tool.setKeyPath(fFolder.file(QStringLiteral("Made.key")));
        tool.setKeyPassword(Password);
        tool.setCreatorName(QStringLiteral("Ann"));
        tool.CreateKey();
        return tool.KeyPath();
    }

    // Members are destroyed in reverse order, so the spy goes first and the folder outlives the
    // job and any files it is still writing.
    testsupport::TempFolder fFolder;
    TKeyToolJob fJob;
    QSignalSpy fSpy{&fJob, &TKeyToolJob::finished};
};

TEST_F(KeyToolJobTest, CreatesThenListsWithEachResultSentOnceOnTheCallersThread)
{
    QList<QThread *> threads;
    // The lambda has no context object, so it runs on whichever thread emits finished and records
    // that thread.
    QObject::connect(&fJob, &TKeyToolJob::finished, [&threads] { threads.append(QThread::currentThread()); });

    TNewKeyStore store;
    // The name holds a non-ASCII letter and a blank, and the expected alias below is that name in
    // lower case without its extension.
    store.keyPath = fFolder.file(QStringLiteral("B\u00fccher Store.key"));
    store.keyPassword = Password;
    store.validity = 2;
    store.creatorName = QStringLiteral("Ann Lee");
    store.countryCode = QStringLiteral("DE");
    ASSERT_TRUE(fJob.startCreate(store));
    // startCreate returns before the work is done, so the job still reports itself as running.
    EXPECT_TRUE(fJob.isRunning());
    const TKeyToolResult created = NextResult(fSpy);
    EXPECT_TRUE(created.ok) << created.message.toStdString() << created.details.toStdString();
    EXPECT_EQ(created.keys, QStringList{QStringLiteral("b\u00fccher store")});
    EXPECT_FALSE(fJob.isRunning());

    ASSERT_TRUE(fJob.startListKeys(store.keyPath, Password));
    const TKeyToolResult listed = NextResult(fSpy);
    EXPECT_TRUE(listed.ok) << listed.message.toStdString() << listed.details.toStdString();
    EXPECT_EQ(listed.keys, created.keys);

    // Any second emission that was queued is delivered here, so the spy staying empty shows that
    // each result was sent only once.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fSpy.isEmpty());
    EXPECT_EQ(threads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
}

// A check that does not pass is an answer with its problem; a listing or creation that fails is a
// failure with a message. Either way the tool's report is the details.
TEST_F(KeyToolJobTest, WrongPasswordsAreAnswersAndAnUnreadableStoreIsAFailure)
{
    using enum TKeyStoreProblem;
    const QString store = MakeStore();
    const QString alias = QStringLiteral("made");
    const QString wrong = QStringLiteral("not the password");
    const struct {
        const char *what;
        std::function<bool(TKeyToolJob &)> start;
        bool ok;
        TKeyStoreProblem problem;
        QString message;
    } cases[] = {
        {"store password", [&](TKeyToolJob &j) { return j.startValidateStorePassword(store, Password); }, true, none, {}},
        {"wrong store password", [&](TKeyToolJob &j) { return j.startValidateStorePassword(store, wrong); }, false,
         wrongStorePassword, {}},
        {"key password", [&](TKeyToolJob &j) { return j.startValidateKeyPassword(store, Password, alias, Password); },
         true, none, {}},
        {"wrong key password", [&](TKeyToolJob &j) { return j.startValidateKeyPassword(store, Password, alias, wrong); },
         false, wrongKeyPassword, {}},
        {"list with a wrong password", [&](TKeyToolJob &j) { return j.startListKeys(store, wrong); }, false,
         wrongStorePassword, LangFormat(lang::lsWrongStorePassword, {store})},
        {"create over an existing alias",
         [&](TKeyToolJob &j) {
             // This uses the same path as MakeStore, so the alias "made" already exists and
             // creation must fail.
             TNewKeyStore again;
             again.keyPath = store;
             again.keyPassword = Password;
             again.creatorName = QStringLiteral("Ann");
             return j.startCreate(again);
         },
         false, none, LangText(lang::lsKeyToolCreateFailed)},
    };
    // One job serves every case in turn; NextResult waits for each result before the next start,
    // which the job would refuse otherwise.
    for (const auto &c : cases) {
        ASSERT_TRUE(c.start(fJob)) << c.what;
        const TKeyToolResult result = NextResult(fSpy);
        EXPECT_EQ(result.ok, c.ok) << c.what;
        EXPECT_FALSE(result.cancelled) << c.what;
        EXPECT_EQ(result.problem, c.problem) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        // Only outcomes where ok is false carry the tool's exception text in their details.
        EXPECT_EQ(result.details.contains(QStringLiteral("Exception")), !c.ok) << c.what;
    }
}

TEST_F(KeyToolJobTest, AToolThatCannotRunIsAFailureNotAWrongPassword)
{
    // JavaCommand is global, so it is put back as soon as each result arrives, before the
    // remaining checks run.
    const TJavaCommand kept = JavaCommand;
    TJavaCommand noRuntime = kept;
    noRuntime.program = fFolder.file(QStringLiteral("no-runtime/java"));
    TJavaCommand noArchive = kept;
    // java itself reports "Unable to access jarfile" when the archive named after -jar is missing.
    noArchive.arguments = {QStringLiteral("-jar"), QStringLiteral("Missing.jar")};
    const struct {
        const char *what;
        TJavaCommand java;
        const char *details;
    } cases[] = {
        {"no runtime", noRuntime, "no-runtime/java"},
        {"no tool archive", noArchive, "Unable to access jarfile Missing.jar"},
    };
    for (const auto &c : cases) {
        JavaCommand = c.java;
        // The store does not need to exist, because the tool never gets far enough to read it.
        ASSERT_TRUE(fJob.startValidateStorePassword(fFolder.file(QStringLiteral("any.key")), Password)) << c.what;
        const TKeyToolResult result = NextResult(fSpy);
        JavaCommand = kept;
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.cancelled) << c.what;
        EXPECT_EQ(result.message, LangText(lang::lsKeyToolReadFailed)) << c.what;
        EXPECT_TRUE(result.details.contains(QString::fromUtf8(c.details))) << c.what << ": " << result.details.toStdString();
    }
}

TEST_F(KeyToolJobTest, OneOperationAtATimeAndCancelEndsIt)
{
    TNewKeyStore store;
    store.keyPath = fFolder.file(QStringLiteral("cancelled.key"));
    store.keyPassword = Password;
    store.creatorName = QStringLiteral("Ann");
    ASSERT_TRUE(fJob.startCreate(store));
    // Both starts are refused while the create runs, and the refusals send no result.
    EXPECT_FALSE(fJob.startValidateStorePassword(store.keyPath, Password));
    EXPECT_FALSE(fJob.startCreate(store));
    fJob.cancel();
    const TKeyToolResult result = NextResult(fSpy);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, LangText(lang::lsBuildCancelled));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fSpy.isEmpty()); // the refused starts sent nothing

    // The job takes work again once the cancelled operation has ended.
    ASSERT_TRUE(fJob.startCreate(store));
    EXPECT_TRUE(NextResult(fSpy).ok);
}

TEST_F(KeyToolJobTest, DestroyingARunningJobEndsItsWorkAndSendsNothing)
{
    if (!QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        GTEST_SKIP() << "the child processes are read from /proc";
    // A child left over from an earlier test would make the checks below meaningless.
    ASSERT_TRUE(ChildProcesses().isEmpty());
    bool sent = false;
    {
        TKeyToolJob job;
        QObject::connect(&job, &TKeyToolJob::finished, [&sent] { sent = true; });
        TNewKeyStore store;
        store.keyPath = fFolder.file(QStringLiteral("abandoned.key"));
        store.keyPassword = Password;
        store.creatorName = QStringLiteral("Ann");
        ASSERT_TRUE(job.startCreate(store));
        // The loop polls for up to 30 seconds until the java child appears, so the job is
        // destroyed while the tool is really running.
        const QDeadlineTimer deadline(30000);
        while (ChildProcesses().isEmpty() && !deadline.hasExpired())
            QThread::msleep(1);
        ASSERT_FALSE(ChildProcesses().isEmpty()) << "the key tool never started";
    }
    // ChildProcesses also lists processes that have exited but not yet been reaped, so an empty
    // list means the job's destruction both ended and reaped the tool.
    EXPECT_EQ(ChildProcesses(), QStringList()) << "the key tool outlived its job";
    // A finished signal that was queued before destruction would be delivered here and set sent.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sent);
}
