/*
 * Runs the built tessaly-build program as a separate process through the CliTestSupport helpers
 * and checks what it leaves behind. TBookFixture's constructor makes a home folder, a noise
 * picture, a key store and a first app with one build, so each test starts with an existing store
 * and an old app to compare against. The tests name an input as the destination, interrupt a long
 * build with SIGINT, and, only as root with setpriv installed, run a second build as another user.
 */
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

using namespace clitest;
using testsupport::ReadAll;

namespace {

// A store, pictures and a destination, for the tests that watch what a build leaves behind.
struct TBookFixture {
    // home is declared first because the other members' initialisers take their paths from it, and
    // members are built in declaration order.
    TempFolder home;
    QString store = home.file(QStringLiteral("books.key"));
    QString picture = home.file(QStringLiteral("page.png"));
    QString apk = home.file(QStringLiteral("out/Book.apk"));

    TBookFixture()
    {
        QImage noise(1200, 1200, QImage::Format_RGB32); // slow enough to convert that a build can be caught
        // Each pixel takes the next value of a multiply-and-add sequence started at 1, so the
        // picture is the same on every run.
        quint32 state = 1;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, state = state * 1664525u + 1013904223u);
        noise.save(picture);
        // The first build creates the store with --new-keystore and writes the app, so later
        // builds reuse that store and have an old app to compare with.
        const TProgramRun made = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--new-keystore"),
                                             QStringLiteral("--owner"), QStringLiteral("CN=Test"), QStringLiteral("--keystore"),
                                             store, QStringLiteral("-o"), apk, picture},
                                            home, QStringLiteral("secret123"));
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a
        // constructor; a failed first build is recorded and the test goes on.
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // Arguments for a build that reuses the fixture's store and destination, with the same picture
    // repeated pictures times; the count sets how long the build runs.
    QStringList arguments(int pictures) const
    {
        return QStringList{QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--thumbnails"),
                           QStringLiteral("--keystore"), store, QStringLiteral("-o"), apk} +
               QStringList(pictures, picture);
    }
    // Lists the subfolders of the builder's work area under the fixture home's .cache, which the
    // cancel test requires to be empty.
    QStringList stagingFolders() const
    {
        return QDir(home.file(QStringLiteral(".cache/zenvo/Tessaly"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(CommandLine, RefusesADestinationThatIsAnInput)
{
    TBookFixture book;
    const QByteArray store = ReadAll(book.store);
    const QByteArray picture = ReadAll(book.picture);
    // Each input in turn is named after -o; each run must stop with exit code 2 and name the
    // clash, and afterwards both inputs must still hold their earlier bytes.
    for (const QString &destination : {book.store, book.picture}) {
        QStringList arguments = book.arguments(2);
        // Replaces the value after -o instead of adding a second -o.
        arguments[arguments.indexOf(QStringLiteral("-o")) + 1] = destination;
        const TProgramRun run = RunBuilder(arguments, book.home, QStringLiteral("secret123"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("The destination %1 is also").arg(destination))) << run.err.toStdString();
    }
    EXPECT_EQ(ReadAll(book.store), store);
    EXPECT_EQ(ReadAll(book.picture), picture);
}

TEST(CommandLine, CtrlCCancelsCleanly)
{
    TBookFixture book;
    // The app from the fixture's build, which the cancelled build must leave unchanged.
    const QByteArray before = ReadAll(book.apk);
    QProcess process;
    // Sixty copies of the slow picture keep the build running long enough to be interrupted
    // between pictures.
    StartBuilder(process, book.arguments(60), BuilderEnvironment(book.home, QStringLiteral("secret123")));
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // Reads standard error until the first picture's progress line shows, or until no output
    // arrives for a minute, so the signal is sent only once the build is known to be converting.
    while (!err.contains("picture 1 of 60") && process.waitForReadyRead(60000))
        err += process.readAllStandardError();
    ASSERT_TRUE(err.contains("picture 1 of 60")) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The builder must catch the signal and end normally with exit code 130 rather than be
    // terminated by it.
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("Build cancelled.")) << err.toStdString();
    // The cancel is acknowledged before the build has ended.
    EXPECT_TRUE(err.contains("Cancelling...\n")) << err.toStdString();
    EXPECT_LT(err.indexOf("Cancelling..."), err.indexOf("Build cancelled.")) << err.toStdString();
    // The build must stop before its last picture; the old app and the empty work area both show
    // that nothing was left half done.
    EXPECT_FALSE(err.contains("picture 60 of 60"));
    EXPECT_EQ(ReadAll(book.apk), before);
    EXPECT_EQ(book.stagingFolders(), QStringList());
}

// Each user builds in a work folder of their own: one user's build never locks another out.
TEST(CommandLine, TwoUsersBuildOneAfterTheOther)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root to run a build as a second user";
    TBookFixture book;
    TempFolder other;
    const QString otherHome = other.file(QStringLiteral("home"));
    QDir().mkpath(otherHome + QStringLiteral("/out"));
    for (const QString &path : {other.path(), book.home.path()})
        QFile::setPermissions(path, QFile::Permissions(0x7755)); // rwxr-xr-x: the second user reads the fixture
    // The store and the picture are made readable for group and others, so the second user's build
    // can read them.
    QFile::setPermissions(book.store, QFile::Permissions(0x6644));
    QFile::setPermissions(book.picture, QFile::Permissions(0x6644));
    // The second home and its out folder are handed to uid and gid 65534, the identity the second
    // build runs as.
    ASSERT_EQ(::chown(QFile::encodeName(otherHome).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(QFile::encodeName(otherHome + QStringLiteral("/out")).constData(), 65534, 65534), 0);

    const TProgramRun first = RunBuilder(book.arguments(2), book.home, QStringLiteral("secret123"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    // The second build gets its own HOME, and the cache and runtime variables are removed, so its
    // work folder can only come from that home.
    QProcessEnvironment env = BuilderEnvironment(book.home, QStringLiteral("secret123"));
    env.insert(QStringLiteral("HOME"), otherHome);
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QStringList arguments = book.arguments(2);
    arguments[arguments.indexOf(QStringLiteral("-o")) + 1] = otherHome + QStringLiteral("/out/Book.apk");
    QProcess second;
    // setpriv starts tessaly-build with the changed user and group and no extra groups; everything
    // after -- is the builder's own command line.
    StartBuilder(second,
                 QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                             QStringLiteral("--"), QStringLiteral(TESSALY_RUNTIME_DIR "/tessaly-build")} + arguments,
                 env, QStringLiteral("setpriv"));
    // Waits up to three minutes; a success and an app in the second home show that the first
    // user's build did not lock the second out.
    ASSERT_TRUE(second.waitForFinished(180000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(otherHome + QStringLiteral("/out/Book.apk")));
}
