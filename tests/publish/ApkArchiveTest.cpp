/*
 * Tests the APK archive writer by adding entries from four threads at once, plus a folder entry, a
 * large file read from disk, and both stored and compressed entries. After finish(), the archive
 * must pass the system zipalign check with 4-byte alignment. ReadApk must also give back exactly
 * the map of name to data and stored flag built alongside. The second test checks failure cases:
 * an archive destroyed without finish() deletes its file, a bad destination throws an EAppError
 * that names the path, and adding a missing file throws.
 */
#include "AppErrors.h"
#include "BookFixture.h"
#include "TestSupport.h"
#include "uApkArchive.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <thread>

using namespace testsupport;

namespace {

// Fills size bytes with values 0 to 255 from a generator seeded with seed, so the same size and
// seed always give the same bytes.
QByteArray Random(qsizetype size, quint32 seed)
{
    QByteArray data(size, '\0');
    QRandomGenerator random(seed);
    for (char &byte : data)
        byte = char(random.bounded(256));
    return data;
}

// Debian's aligner checks that every stored entry's data starts on a 4-byte boundary.
bool DebianAlignerAccepts(const QString &archive)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/zipalign"), {QStringLiteral("-c"), QStringLiteral("4"), archive});
    // True only if zipalign finished within 60 seconds and exited normally with code 0; a tool
    // that cannot start makes waitForFinished return false.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(ApkArchive, EntriesFromSeveralThreadsReadBackAlignedAndIntact)
{
    TempFolder temp;
    const QString path = temp.file(QStringLiteral("book.apk"));
    std::map<QString, std::pair<QByteArray, bool>> expected;
    // Large enough to be streamed from its file in pieces.
    const QByteArray big = Random(9 << 20, 1);
    const QString bigFile = temp.write(QStringLiteral("big.png"), big);
    {
        TApkArchive archive(path);
        archive.addFolder(QStringLiteral("assets"));
        std::vector<std::thread> threads;
        // Guards only the expected map; archive.add is called without it, so the archive must
        // handle concurrent adds itself.
        std::mutex lock;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    // Names of every length, so that headers end at every offset.
                    const QString name = QStringLiteral("assets/%1%2.jpg").arg(QString(t * 25 + i, u'n')).arg(i);
                    // Sizes are t * 1000 + i * 37 bytes, so t = 0, i = 0 gives an empty entry.
                    const QByteArray data = Random(t * 1000 + i * 37, quint32(t * 100 + i));
                    archive.add(name, data, true);
                    const std::lock_guard guard(lock);
                    expected[name] = {data, true};
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        archive.addFile(QStringLiteral("assets/big.png"), bigFile, true);
        archive.add(QStringLiteral("classes.dex"), QByteArray("compressible ").repeated(500), false);
        archive.add(QStringLiteral("res/drawable/Bücher.xml"), "<x/>", false);
        // finish() runs before the archive leaves scope; the next test shows that leaving scope
        // without it deletes the file.
        archive.finish();
    }
    // addFolder yields an entry named with a trailing slash, empty data and the stored flag set.
    expected[QStringLiteral("assets/")] = {{}, true};
    expected[QStringLiteral("assets/big.png")] = {big, true};
    expected[QStringLiteral("classes.dex")] = {QByteArray("compressible ").repeated(500), false};
    expected[QStringLiteral("res/drawable/Bücher.xml")] = {"<x/>", false};
    EXPECT_TRUE(DebianAlignerAccepts(path));
    EXPECT_TRUE(ReadApk(path) == expected); // the stored flag of each entry too
}

TEST(ApkArchive, AnArchiveLeftUnfinishedIsRemovedAndFailuresAreNamed)
{
    TempFolder temp;
    const QString path = temp.file(QStringLiteral("book.apk"));
    {
        TApkArchive archive(path);
        archive.add(QStringLiteral("assets/a.png"), "a", true);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // The archive was destroyed without finish(), so its partial file must be gone.
    EXPECT_FALSE(QFileInfo::exists(path));
    try {
        TApkArchive archive(temp.file(QStringLiteral("no folder/book.apk")));
        ADD_FAILURE() << "made";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no folder/book.apk"))) << error.what();
    }
    TApkArchive archive(path);
    EXPECT_THROW(archive.addFile(QStringLiteral("assets/gone.png"), temp.file(QStringLiteral("gone.png")), true), EAppError);
}
