/*
 * Checks RemoveDeadBuildLeftovers, BuildIsRunning and IntermediateArchivePath. The first test
 * fills a work folder with four staging folders: one whose lock names a killed process, one with
 * no lock, one held by a live TStagingClaim, and the caller's own. It also places hidden
 * intermediate archives beside the destination, named after builds, machines and processes, and
 * expects only what dead builds left to disappear. The second test shows that aligner copies go
 * once no other build holds a claim. The third shows where the intermediate archive is placed,
 * depending on which disk the destination is on.
 */
#include "TestSupport.h"
#include "uBuildLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <set>

using namespace testsupport;

namespace {

// A lock file as a killed build leaves it: it names a process that is gone.
void WriteDeadLock(const QString &path)
{
    // A real process is started and then killed, so the lock names an id that existed but no
    // longer runs.
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ended.kill();
    ended.waitForFinished();
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Lock layout: the process id, a fixed tag and the host name, each on its own line.
    lock.write(QStringLiteral("%1\ntessaly-build\n%2\n").arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
}

std::set<QString> Entries(const QString &folder)
{
    // Hidden entries are listed too, since intermediate archives beside the destination start with
    // a dot.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return {names.cbegin(), names.cend()};
}

} // namespace

TEST(BuildLeftovers, WhatDeadBuildsLeftGoesWhatRunningBuildsAndOthersOwnStays)
{
    TempFolder temp;
    const QString work = temp.file(QStringLiteral("work/"));
    const QString apps = temp.file(QStringLiteral("apps/"));
    const QString destination = apps + QStringLiteral("book.apk");
    const QString dead = QStringLiteral("FlipImage1111111111");
    const QString crashedEarly = QStringLiteral("FlipImage2222222222"); // died before it took its lock
    const QString running = QStringLiteral("FlipImage3333333333");
    const QString own = QStringLiteral("FlipImage4444444444");
    for (const QString &name : {dead, crashedEarly, running, own})
        temp.write(QStringLiteral("work/%1/assets/images0.png").arg(name), "png");
    // Files named after the dead build (a manifest folder, a half-written archive and a pictures
    // folder) are all expected to go.
    temp.write(QStringLiteral("work/manifest-%1/AndroidManifest.xml").arg(dead), "xml");
    temp.write(QStringLiteral("work/%1.building").arg(dead), "half an archive");
    temp.write(QStringLiteral("work/%1.pictures/images3.png").arg(dead), "a large picture");
    WriteDeadLock(work + dead + QStringLiteral(".lock"));
    // These claims live until the test ends, so the running build and the caller's own build both
    // count as live.
    const TStagingClaim runningClaim(work + running);
    const TStagingClaim ownClaim(work + own);
    temp.write(QStringLiteral("work/notes.txt"), "not a build's");
    // The dead build's half archive and its ready marker for this destination go. The running
    // build's archive and the one for another destination stay.
    temp.write(QStringLiteral("apps/.book.apk.%1.building").arg(dead), "half an archive");
    temp.write(QStringLiteral("apps/.book.apk.%1.building.ready").arg(dead), "");
    temp.write(QStringLiteral("apps/.book.apk.%1.building").arg(running), "being written");
    temp.write(QStringLiteral("apps/.other.apk.%1.building").arg(dead), "another destination's");
    // Hidden archives named after their machine and process: another build of this user whose
    // lock is in another work folder, a dead process of this machine, another machine's build.
    const QString host = QFileInfo(IntermediateArchivePath(destination, QStringLiteral("/no/such/work/folder"), own)).fileName()
                             .section(QLatin1Char('.'), 4, 4);
    // Carries this host and this process's id, so it counts as a live build on this machine and
    // stays.
    const QString alive = QStringLiteral(".book.apk.FlipImage5555555555.%1.%2.building").arg(host).arg(QCoreApplication::applicationPid());
    // This host with a process id that no running process is expected to have, so the archive and
    // its ready marker go.
    const QString gone = QStringLiteral(".book.apk.FlipImage6666666666.%1.999999999.building").arg(host);
    // Another machine's process cannot be checked from here, so its archive stays.
    const QString elsewhere = QStringLiteral(".book.apk.FlipImage7777777777.another-machine.999999999.building");
    for (const QString &name : {alive, gone, gone + QStringLiteral(".ready"), elsewhere})
        temp.write(QStringLiteral("apps/") + name, "an archive");
    temp.write(QStringLiteral("apps/book.apk"), "the old book");
    // The aligner's copy stays while another build holds a claim.
    temp.write(QStringLiteral("apps/book.apk.aligning"), "an aligner's copy");

    // Called as the build "own", whose folder and lock stay although its name fits the staging
    // pattern.
    RemoveDeadBuildLeftovers(work, destination, own);
    EXPECT_EQ(Entries(work), (std::set<QString>{running, running + QStringLiteral(".lock"), own, own + QStringLiteral(".lock"),
                                                 QStringLiteral("notes.txt")}));
    // The aligner's copy may be the running build's.
    EXPECT_EQ(Entries(apps), (std::set<QString>{QStringLiteral(".book.apk.%1.building").arg(running),
                                                 QStringLiteral(".other.apk.%1.building").arg(dead), QStringLiteral("book.apk"),
                                                 QStringLiteral("book.apk.aligning"), alive, elsewhere}));
    // Running is judged from the claim: a held claim counts as running, and a lock naming a killed
    // process does not.
    EXPECT_TRUE(BuildIsRunning(work, running));
    EXPECT_FALSE(BuildIsRunning(work, dead));
}

TEST(BuildLeftovers, OnceNoOtherBuildRunsTheAlignersCopiesGoToo)
{
    TempFolder temp;
    const QString work = temp.file(QStringLiteral("work/"));
    // The work folder has to exist before the claim is taken in it.
    QDir().mkpath(work);
    const QString own = QStringLiteral("FlipImage4444444444");
    const TStagingClaim claim(work + own);
    temp.write(QStringLiteral("apps/book.apk.aligning"), "copy");
    temp.write(QStringLiteral("apps/.book.apk.aligning.123.tmp"), "part of a copy");
    temp.write(QStringLiteral("apps/book.apk"), "the old book");
    // With only the caller's own claim present, the aligner's copy and its partial temporary file
    // both go, and the old book stays.
    RemoveDeadBuildLeftovers(work, temp.file(QStringLiteral("apps/book.apk")), own);
    EXPECT_EQ(Entries(temp.file(QStringLiteral("apps"))), std::set<QString>{QStringLiteral("book.apk")});
}

TEST(BuildLeftovers, TheArchiveIsMadeInTheWorkFolderWhenItSharesTheDestinationsDisk)
{
    TempFolder temp;
    const QString work = temp.file(QStringLiteral("work"));
    QDir().mkpath(work);
    QDir().mkpath(temp.file(QStringLiteral("apps")));
    // On the destination's own disk, the archive goes into the work folder, named after the
    // staging folder plus .building.
    EXPECT_EQ(IntermediateArchivePath(temp.file(QStringLiteral("apps/book.apk")), work, QStringLiteral("FlipImage1234567812")),
              work + QStringLiteral("/FlipImage1234567812.building"));
    // Shared memory is a disk of its own on every Linux machine.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no /dev/shm to stand for another disk";
    // Beside a destination on another disk, the archive is hidden and named after the destination,
    // the staging folder, the host and this process's id.
    const QString hidden = IntermediateArchivePath(QStringLiteral("/dev/shm/book.apk"), work, QStringLiteral("FlipImage1234567812"));
    EXPECT_TRUE(hidden.startsWith(QStringLiteral("/dev/shm/.book.apk.FlipImage1234567812.")));
    EXPECT_TRUE(hidden.endsWith(QStringLiteral(".%1.building").arg(QCoreApplication::applicationPid()))) << hidden.toStdString();
}
