/*
 * Runs tessaly-build under failure conditions and checks its files and processes afterwards. The
 * helpers make noise pictures that convert slowly, list every entry of a folder, poll /proc for
 * processes still naming the test's home, and build the arguments of a verbose build of the
 * pictures folder. The tests kill a build with SIGKILL at three stages, fill a small tmpfs disk,
 * feed project files with relative paths or bad version codes, point inputs and outputs at pipes,
 * devices and files that are no app, and check the warning about a password file others can read.
 */
#include "CliTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Builds that are killed or run out of disk space: the destination stays whole, no tool goes
// on running, and nothing is left among the user's files.

using namespace clitest;
using testsupport::ReadAll;

namespace {

// The password every run in this file passes to RunBuilder, except the password-file test, which
// passes none.
const QString Password = QStringLiteral("secret123");

// Pictures that take a moment to convert, so that a build can be caught in the middle.
void WriteNoisePictures(const TempFolder &home, int count, QSize size)
{
    for (int n = 0; n < count; ++n) {
        QImage picture(size, QImage::Format_RGB32);
        // Each picture starts from its own seed, so its content is fixed from run to run but
        // differs from the other pictures'.
        quint32 seed = 2463534242u + quint32(n);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                // Setting the top byte keeps each pixel fully opaque, as Format_RGB32 expects.
                picture.setPixel(x, y, seed | 0xFF000000u);
            }
        QDir().mkpath(home.file(QStringLiteral("pictures")));
        // Names are zero-padded to two digits, 00.png to 09.png for ten pictures, so name order
        // matches number order.
        ASSERT_TRUE(picture.save(home.file(QStringLiteral("pictures/%1.png").arg(n, 2, 10, QLatin1Char('0')))));
    }
}

QStringList Entries(const QString &folder)
{
    // Hidden and system entries are included so that leftover files starting with a dot are
    // counted too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Processes whose command line mentions `text`, after giving them `grace` to end.
QStringList ProcessesMentioning(const QString &text, int graceMilliseconds)
{
    // Polls every 50 ms: returns an empty list as soon as no process matches, or the last matches
    // once the grace has run out.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QStringList found;
        const QDir proc(QStringLiteral("/proc"));
        for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(proc.filePath(pid + QStringLiteral("/cmdline")));
            // Entries that are not processes, or processes that ended after the listing, cannot be
            // opened and are passed over.
            if (file.open(QIODevice::ReadOnly)) {
                // The arguments in cmdline are separated by NUL bytes; turning them into blanks
                // lets text be searched across one string.
                const QString line = QString::fromUtf8(file.readAll().replace('\0', ' '));
                if (line.contains(text))
                    found << line;
            }
        }
        if (found.isEmpty() || clock.hasExpired(graceMilliseconds))
            return found;
        QThread::msleep(50);
    }
}

QStringList BuildArguments(const TempFolder &home, const QString &destination)
{
    // -v makes the builder print its progress, including the stage lines the kill test waits for;
    // the last argument is the pictures folder itself rather than single files.
    return {QStringLiteral("-v"), QStringLiteral("--name"), QStringLiteral("Noise"), QStringLiteral("--keystore"),
            home.file(QStringLiteral("books.key")), QStringLiteral("-o"), destination, home.file(QStringLiteral("pictures"))};
}

} // namespace

TEST(BuildFaults, AKilledBuildLeavesTheBookWholeNoToolRunningAndTheNextBuildCleansUp)
{
    TempFolder home;
    WriteNoisePictures(home, 10, {900, 700});
    const QString destination = home.file(QStringLiteral("apps/book.apk"));
    // The first build makes the store and an app whose bytes every killed build is compared with.
    const TProgramRun first = RunBuilder(QStringList{QStringLiteral("--new-keystore"), QStringLiteral("--owner"),
                                                     QStringLiteral("CN=Test")} +
                                             BuildArguments(home, destination),
                                         home, Password);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QByteArray old = ReadAll(destination);

    // Three moments spread over the build: while pictures convert, after the app is packed, and
    // during signing.
    for (const char *moment : {"picture 2 of", "The app is packed", "Signing and aligning"}) {
        SCOPED_TRACE(moment);
        QProcess build;
        StartBuilder(build, BuildArguments(home, destination), BuilderEnvironment(home, Password), Builder, home.path());
        QString err;
        // Reads in steps of 100 ms until the moment's text appears or the build ends on its own.
        while (!err.contains(QLatin1String(moment)) && build.state() != QProcess::NotRunning) {
            build.waitForReadyRead(100);
            err += QString::fromUtf8(build.readAllStandardError());
        }
        // A build that finished before the moment was reached would say nothing about being killed
        // at it.
        ASSERT_NE(build.state(), QProcess::NotRunning) << "the build ended before the moment: " << err.toStdString();
        build.kill(); // SIGKILL: the builder cannot clean up after itself
        build.waitForFinished();

        // Within three seconds no process, such as a tool the builder started, may still have the
        // home path on its command line.
        EXPECT_EQ(ProcessesMentioning(home.path(), 3000), QStringList());
        const QByteArray now = ReadAll(destination);
        // The destination must be either the old app byte for byte, or an app for which apksigner
        // verify gives no output.
        EXPECT_TRUE(now == old || RunTool(QStringLiteral("apksigner"), {QStringLiteral("verify"), destination}).isEmpty());
        // No temporary file may be left beside the app in its folder.
        EXPECT_EQ(Entries(home.file(QStringLiteral("apps"))), QStringList{QStringLiteral("book.apk")});
    }
    // A normal build after the kills must succeed and leave the work area under .cache empty,
    // clearing what the killed builds left there.
    const TProgramRun last = RunBuilder(BuildArguments(home, destination), home, Password);
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    EXPECT_EQ(Entries(home.file(QStringLiteral(".cache/zenvo/Tessaly"))), QStringList());
}

TEST(BuildFaults, AFullDiskIsSaidSoAndItsSpaceIsGivenBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root; the full-disk test does not run as another user";
    TempFolder home;
    const QString small = home.file(QStringLiteral("small"));
    QDir().mkpath(small);
    // A 4 MB tmpfs mounted at small serves as the full disk; if the mount fails, the test is
    // skipped.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=4m"), QStringLiteral("tmpfs"), small}) != 0)
        GTEST_SKIP() << "this machine does not let root mount a small disk (a container without the right)";
    // The destructor unmounts the disk however the test ends, including after a failed assertion.
    struct TUnmount {
        QString folder;
        ~TUnmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{small};

    WriteNoisePictures(home, 3, {1000, 800}); // about 2.4 MB each as PNG: the book does not fit
    const QString destination = small + QStringLiteral("/apps/book.apk");
    QProcessEnvironment env = BuilderEnvironment(home, Password);
    // The work area is moved onto the small disk as well, so the build runs out of space while
    // working and not just when writing the app.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), small + QStringLiteral("/cache"));
    QProcess build;
    StartBuilder(build, QStringList{QStringLiteral("--new-keystore"), QStringLiteral("--owner"), QStringLiteral("CN=Test")} +
                            BuildArguments(home, destination),
                 env, Builder, home.path());
    const TProgramRun failed = Finish(build);

    EXPECT_NE(failed.exitCode, 0);
    // The error must name the full folder and must not blame the pictures instead.
    EXPECT_TRUE(failed.err.contains(QStringLiteral("There is not enough free disk space in %1").arg(small)))
        << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains(QStringLiteral("picture opens"))) << failed.err.toStdString();
    const QStorageInfo disk(small);
    // At most 64 KiB of the disk may still be in use, so whatever the build wrote must have been
    // removed.
    EXPECT_GT(disk.bytesAvailable(), disk.bytesTotal() - 64 * 1024);
    EXPECT_EQ(Entries(small + QStringLiteral("/apps")), QStringList());
}

namespace {

// Writes a minimal project file; an empty icon or apk path leaves that element empty, and
// keyStorePath is always the relative books.key.
QString ProjectXml(const QString &versionCode, const QString &picture, const QString &icon, const QString &apk)
{
    // The four values fill %1 to %4 in the order versionCode, icon, apk, picture, which is not the
    // order of this function's parameters.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><config>"
                          "<ApplicationName>Book</ApplicationName><VersionCode>%1</VersionCode><VersionName>1.0</VersionName>"
                          "<ApplicationIcon>%2</ApplicationIcon><CreateThumbnail>False</CreateThumbnail><apkPath>%3</apkPath><keyStorePath>books.key</keyStorePath>"
                          "</config><images><image imageSource=\"%4\"/></images></project>\n")
        .arg(versionCode, icon, apk, picture);
}

} // namespace

TEST(ProjectFileBuilds, RelativePathsCountFromTheProjectsFolderWhereverTheBuildRuns)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("project/sub/red.png")));
    WriteTinyPicture(home.file(QStringLiteral("project/art/icon.png")));
    // Files of the same names in the folder the build runs from, which must not be taken.
    home.write(QStringLiteral("sub/red.png"), "not a picture");
    home.write(QStringLiteral("art/icon.png"), "not a picture");
    home.write(QStringLiteral("project/book.xml"),
               ProjectXml(QStringLiteral("3"), QStringLiteral("sub/red.png"), QStringLiteral("art/icon.png"),
                          QStringLiteral("apps/book.apk"))
                   .toUtf8());
    // The project is named by its absolute path while the build runs from home; the app and the
    // new store must appear under project, and no apps folder may appear under home.
    const TProgramRun built = RunBuilder({QStringLiteral("--new-keystore"), QStringLiteral("--owner"), QStringLiteral("CN=Test"),
                                          home.file(QStringLiteral("project/book.xml"))},
                                         home, Password);
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("project/apps/book.apk"))));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("project/books.key"))));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("apps"))));
}

TEST(ProjectFileBuilds, AVersionCodeAndroidWouldNotTakeStopsTheBuild)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("red.png")));
    // Each code is out of range or not a number: letters, one past the largest 32-bit int, zero, a
    // negative number, and one above 2100000000.
    for (const char *code : {"abc", "2147483648", "0", "-5", "2100000001"}) {
        SCOPED_TRACE(code);
        home.write(QStringLiteral("book.xml"), ProjectXml(QLatin1String(code), QStringLiteral("red.png"), {}, {}).toUtf8());
        const TProgramRun run = RunBuilder({QStringLiteral("book.xml")}, home, Password);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("The version code \"%1\" is not a whole number from 1 to 2100000000.")
                                         .arg(QLatin1String(code))))
            << run.err.toStdString();
    }
    // The command line's own code replaces the file's.
    const TProgramRun given = RunBuilder({QStringLiteral("--version-code"), QStringLiteral("4"), QStringLiteral("--check"),
                                          QStringLiteral("book.xml")},
                                         home, Password);
    EXPECT_FALSE(given.err.contains(QStringLiteral("The version code"))) << given.err.toStdString();
}

// A pipe blocks whoever opens it until someone writes; a device reads without end or swallows
// what is written. Neither is opened as an input, and neither is replaced as a destination; a
// project from someone else cannot make the build replace a file that is not an app.
TEST(ProjectFileBuilds, PipesDevicesAndFilesThatAreNoAppAreRefusedBeforeAnyWork)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("red.png")));
    // A first build makes books.key, which the rows below and the project's copy of the store rely
    // on.
    ASSERT_EQ(RunBuilder(QProcess::splitCommand(QStringLiteral("--name Book --new-keystore --owner CN=Test "
                                                               "--keystore books.key -o first.apk red.png")),
                         home, Password)
                  .exitCode,
              0);
    home.write(QStringLiteral("letter.txt"), "Dear Ann,");
    // Named pipes for each kind of input and output, one of them inside a folder that is read as a
    // picture folder.
    for (const char *pipe : {"pipe.png", "pipe.xml", "pipe.pw", "pipe.apk", "folder/pipe.jpg"}) {
        QDir().mkpath(QFileInfo(home.file(QLatin1String(pipe))).absolutePath());
        ASSERT_EQ(mkfifo(QFile::encodeName(home.file(QLatin1String(pipe))).constData(), 0600), 0);
    }
    WriteTinyPicture(home.file(QStringLiteral("folder/red.png")));
    home.write(QStringLiteral("project/book.xml"),
               ProjectXml(QStringLiteral("1"), QStringLiteral("../red.png"), {}, QStringLiteral("../letter.txt")).toUtf8());
    // The project refers to ../red.png and ../letter.txt and keeps its store beside itself, so the
    // store is copied into its folder.
    QFile::copy(home.file(QStringLiteral("books.key")), home.file(QStringLiteral("project/books.key")));
    const bool root = geteuid() == 0;
    if (root) {
        // A character device named null, which only root can make.
        ASSERT_EQ(mknod(QFile::encodeName(home.file(QStringLiteral("null"))).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        std::cout << "Not root: a device node cannot be made, so -o on a device is not tried.\n";
    }

    const struct {
        const char *command;
        int exitCode;
        const char *words;
    } cases[] = {
        {"--name Book --keystore books.key pipe.png", 2, "pipe.png: a pipe or a device"},
        {"--name Book --keystore books.key folder", 2, "pipe.jpg: a pipe or a device"},
        {"--name Book --keystore books.key --icon pipe.png red.png", 2, "the icon"},
        {"pipe.xml", 2, "pipe.xml is a pipe or a device"},
        {"--name Book --keystore books.key --storepass-file pipe.pw red.png", 1, "pipe.pw is a pipe or a device"},
        {"--name Book --keystore books.key -o pipe.apk red.png", 2, "pipe.apk is a pipe or a device"},
        {"--name Book --keystore books.key -o null red.png", 2, "null is a pipe or a device"},
        {"--name Book --keystore books.key -o letter.txt red.png", 2, "letter.txt is a file but not an app"},
        {"project/book.xml", 2, "letter.txt is a file but not an app"},
    };
    for (const auto &c : cases) {
        // The row with -o null needs the device, so it is skipped without root.
        if (!root && QByteArray(c.command).contains("null"))
            continue;
        SCOPED_TRACE(c.command);
        QElapsedTimer clock;
        clock.start();
        const TProgramRun run = RunBuilder(QProcess::splitCommand(QString::fromUtf8(c.command)), home, Password);
        // Each refusal must come within 30 seconds; a build that opened a pipe would wait on it
        // and show up here as too slow.
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.words))) << run.err.toStdString();
    }
    // None of the refused runs may have changed the letter or left a regular file in place of the
    // pipe or the device.
    EXPECT_EQ(ReadAll(home.file(QStringLiteral("letter.txt"))), "Dear Ann,");
    EXPECT_FALSE(QFileInfo(home.file(QStringLiteral("pipe.apk"))).isFile());
    EXPECT_FALSE(root && QFileInfo(home.file(QStringLiteral("null"))).isFile());
    // Asked for, a file that is no app is replaced.
    const TProgramRun forced = RunBuilder(QProcess::splitCommand(QStringLiteral("--name Book --keystore books.key "
                                                                                "-o letter.txt --force red.png")),
                                          home, Password);
    // With --force the same letter.txt destination is accepted and the build must succeed.
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
}

TEST(ProjectFileBuilds, APasswordFileOthersCanReadIsWarnedAbout)
{
    TempFolder home;
    WriteTinyPicture(home.file(QStringLiteral("red.png")));
    home.write(QStringLiteral("open.pw"), "secret123\n");
    home.write(QStringLiteral("private.pw"), "secret123\n");
    // open.pw is readable by its group and by others, private.pw by its owner only; both hold the
    // same password.
    QFile::setPermissions(home.file(QStringLiteral("open.pw")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(home.file(QStringLiteral("private.pw")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const char *file : {"open.pw", "private.pw"}) {
        SCOPED_TRACE(file);
        // --check with --new-keystore, and RunBuilder is given no password, so the password can
        // only come from the file.
        const TProgramRun run = RunBuilder({QStringLiteral("--name"), QStringLiteral("Book"), QStringLiteral("--new-keystore"),
                                            QStringLiteral("--owner"), QStringLiteral("CN=Test"), QStringLiteral("--check"),
                                            QStringLiteral("--storepass-file"), QLatin1String(file), QStringLiteral("red.png")},
                                           home, {});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The warning must appear for open.pw and must not appear for private.pw.
        EXPECT_EQ(run.err.contains(QStringLiteral("other users of this machine can read the password file")),
                  QByteArray(file) == "open.pw")
            << run.err.toStdString();
    }
}
