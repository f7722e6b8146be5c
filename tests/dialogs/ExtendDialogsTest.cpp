/*
 * Tests the folder chooser helper and the line-edit key filter helper against a scripted prompt
 * layer that stands in for real dialogs. Each test installs a fresh strict TFolderPrompts, and
 * LastSelectedFolder is emptied before and after, so a remembered start folder never carries over
 * between tests. The folder test walks one ordered table in which each step depends on what the
 * step before left in LastSelectedFolder.
 */
#include "ScriptedPrompts.h"
#include "uExtendDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records where each folder chooser would open.
class TFolderPrompts : public TScriptedPrompts {
public:
    QStringList captions;
    QStringList startFolders;
    // Logs the caption and the start folder, then lets the base class return the scripted answer,
    // so a test can check where each chooser opened.
    QString selectFolder(const QString &caption, const QString &folder) override
    {
        captions << caption;
        startFolders << folder;
        return TScriptedPrompts::selectFolder(caption, folder);
    }
};

class ExtendDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        auto prompts = std::make_unique<TFolderPrompts>();
        prompts->strict = true;
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
        LastSelectedFolder.clear();
    }
    void TearDown() override
    {
        SetPrompts(nullptr);
        LastSelectedFolder.clear();
    }
    TFolderPrompts *fPrompts = nullptr;
};

} // namespace

TEST_F(ExtendDialogs, EachFolderChoiceStartsWhereTheLastOneEnded)
{
    const struct {
        const char *root;
        const char *answer; // empty: cancelled
        const char *openedAt;
        const char *folder; // the result; empty: false
    } steps[] = {
        {"", "/data/pics", "", "/data/pics"},
        {"", "/data/other/", "/data/pics", "/data/other"},
        {"", "", "/data/other", ""},
        {"", "/", "", "/"},
        {"/data", "/elsewhere", "/", ""},
        {"/data", "/data/pics/2024", "/data", "/data/pics/2024"},
    };
    // Step order matters. The cancel in step 3 empties the remembered folder, so step 4 opens at
    // its empty root. The refused /elsewhere, outside root /data, also leaves nothing remembered,
    // so step 6 opens at /data. A trailing slash is dropped from /data/other/, but "/" stays
    // whole.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.answer);
        fPrompts->files = {QString::fromUtf8(step.answer)};
        // "stale" shows that the output is overwritten on every call, with an empty string on
        // cancel or refusal.
        QString folder = QStringLiteral("stale");
        EXPECT_EQ(SelectFolder(QStringLiteral("Add images from folder"), QString::fromUtf8(step.root), folder),
                  *step.folder != 0);
        EXPECT_EQ(folder, QString::fromUtf8(step.folder));
        EXPECT_EQ(LastSelectedFolder, folder);
        EXPECT_EQ(fPrompts->startFolders.takeLast(), QString::fromUtf8(step.openedAt));
    }
    EXPECT_EQ(fPrompts->captions.first(), QStringLiteral("Add images from folder"));
}

TEST_F(ExtendDialogs, AKeyFilterReplacesTheOneBefore)
{
    QLineEdit edit;
    edit.show();
    AttachKeyFilter(&edit, FilterIntegerKey);
    QTest::keyClicks(&edit, QStringLiteral("a1"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    // The second attach replaces the integer filter instead of adding to it, since "b" then gets
    // through. Passing nullptr removes filtering, so "?" is kept with no new message.
    AttachKeyFilter(&edit, FilterFileNameKey);
    // One scripted OK answers the single message the file-name filter raises for "?".
    fPrompts->answers = {pbOk};
    QTest::keyClicks(&edit, QStringLiteral("?b"));
    EXPECT_EQ(edit.text(), QStringLiteral("1b"));
    EXPECT_EQ(fPrompts->asked.size(), 1);
    AttachKeyFilter(&edit, nullptr);
    QTest::keyClicks(&edit, QStringLiteral("?"));
    EXPECT_EQ(edit.text(), QStringLiteral("1b?"));
    EXPECT_EQ(fPrompts->asked.size(), 1);
}
