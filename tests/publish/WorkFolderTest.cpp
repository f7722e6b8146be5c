/*
 * Checks PrivateWorkFolder, which returns the work folder under the XDG cache folder with a
 * trailing slash. The fixture points XDG_CACHE_HOME at a temporary folder for each test and
 * restores it afterwards. The tests require every folder it creates to be owner-only, an existing
 * folder of ours to be tightened with its contents kept, and a relative cache folder to be
 * ignored. Links, plain files and other users' folders must be refused with EAppError and left as
 * they were.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link's own mode is reported rather than its target's. It returns the permission
// bits including setuid, setgid and sticky, or 0 when the path is missing.
mode_t ModeOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace

// Each test gets a cache folder of its own.
class WorkFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The refusal message is compared with LangFormat, so the language strings must be loaded
        // once for the suite.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
    }
    void SetUp() override
    {
        // The previous value is kept so that TearDown can put it back for later tests.
        fKeptCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
        ASSERT_FALSE(LangText(lang::lsWorkFolderUnusable).isEmpty()) << "the language file was not loaded";
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", fKeptCache); }

    QString cache() const { return fTemp.file(QStringLiteral("cache")); }
    QString workFolder() const { return cache() + QStringLiteral("/zenvo/Tessaly"); }

    testsupport::TempFolder fTemp;
    QByteArray fKeptCache;
};

TEST_F(WorkFolderTest, AFreshFolderAndEveryFolderOnTheWayAreOwnerOnly)
{
    EXPECT_EQ(PrivateWorkFolder(), workFolder() + QLatin1Char('/'));
    // All three levels, including the cache folder itself, must have been created with mode 0700.
    for (const QString &folder : {cache(), cache() + QStringLiteral("/zenvo"), workFolder()}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(ModeOf(folder), 0700u) << folder.toStdString();
    }
    EXPECT_EQ(PrivateWorkFolder(), workFolder() + QLatin1Char('/')); // a second call finds it fine
}

// A relative cache folder would put the work folder wherever the build happens to run.
TEST_F(WorkFolderTest, ARelativeCacheFolderIsNeverUsed)
{
    qputenv("XDG_CACHE_HOME", "relative/cache");
    const QString folder = PrivateWorkFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
    EXPECT_FALSE(folder.contains(QStringLiteral("relative/cache"))) << folder.toStdString();
    // Nothing may be created relative to the current directory either.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
}

TEST_F(WorkFolderTest, AnOpenFolderOfOursIsTightened)
{
    ASSERT_TRUE(QDir().mkpath(workFolder()));
    // Opens the folder to everyone before the call, so the call has something to tighten.
    ASSERT_EQ(::chmod(QFile::encodeName(workFolder()).constData(), 0777), 0);
    fTemp.write(QStringLiteral("cache/zenvo/Tessaly/kept.txt"), "x");
    EXPECT_EQ(PrivateWorkFolder(), workFolder() + QLatin1Char('/'));
    EXPECT_EQ(ModeOf(workFolder()), 0700u);
    // Tightening must not recreate the folder: the file inside must survive.
    EXPECT_TRUE(QFileInfo::exists(workFolder() + QStringLiteral("/kept.txt")));
}

TEST_F(WorkFolderTest, WhatIsNotARealFolderOfOursIsRefusedAndLeftAlone)
{
    const QString elsewhere = fTemp.file(QStringLiteral("elsewhere"));
    const struct {
        const char *what;
        std::function<void()> plant;
        const char *reason;
        bool needsRoot; // only root can give a folder away
    } cases[] = {
        {"link to a folder",
         [&] {
             QDir().mkpath(elsewhere);
             ::chmod(QFile::encodeName(elsewhere).constData(), 0777);
             QFile::link(elsewhere, workFolder());
         },
         "it is a symbolic link", false},
        {"dangling link", [&] { QFile::link(fTemp.file(QStringLiteral("nowhere")), workFolder()); },
         "it is a symbolic link", false},
        {"plain file", [&] { fTemp.write(QStringLiteral("cache/zenvo/Tessaly"), "not a folder"); },
         "it is not a folder", false},
        {"another user's folder",
         [&] {
             QDir().mkpath(workFolder());
             ASSERT_EQ(::chown(QFile::encodeName(workFolder()).constData(), 65534, 65534), 0);
         },
         "it belongs to another user", true},
    };
    for (const auto &c : cases) {
        // The ownership case is skipped unless the test runs as root.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // Each case starts from a cache holding only the intermediate folder, with elsewhere
        // removed.
        QDir(cache()).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(cache() + QStringLiteral("/zenvo"));
        c.plant();
        // Records the state before the call, to show afterwards that the refusal changed nothing.
        const bool wasLink = QFileInfo(workFolder()).isSymLink();
        const mode_t mode = ModeOf(workFolder());
        try {
            PrivateWorkFolder();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EAppError &error) {
            // The message must name the work folder and the reason given in the case.
            EXPECT_EQ(error.message(), LangFormat(lang::lsWorkFolderUnusable, {workFolder(), QString::fromUtf8(c.reason)}))
                << c.what;
        }
        EXPECT_EQ(QFileInfo(workFolder()).isSymLink(), wasLink) << c.what;
        EXPECT_EQ(ModeOf(workFolder()), mode) << c.what;
        if (QFileInfo::exists(elsewhere)) {
            // elsewhere was made 0777 and left empty, so an unchanged mode and empty contents show
            // the call did not follow the link into it.
            EXPECT_EQ(ModeOf(elsewhere), 0777u) << c.what; // the link was not followed
            EXPECT_TRUE(QDir(elsewhere).isEmpty()) << c.what;
        }
    }
}
