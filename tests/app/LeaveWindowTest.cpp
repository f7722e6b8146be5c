#include "MainWindowFixture.h"
#include "uLangIds.h"

#include <QSignalSpy>

// Every way out of the current project, with every answer to the save-changes question: the
// work is kept unless it was saved or the person said not to save it.

using namespace testsupport;

namespace {

enum class TWay { wyCloseBox, wyExit, wyLoad, wyNew, wyImport };
enum class TProjectState { psNeverSaved, psSavedThenChanged };
enum class TAnswer { anSave, anDontSave, anCancel, anSaveDialogCancelled, anSaveFails };

struct TLeaveCase {
    TWay way;
    TProjectState state;
    TAnswer answer;
};

const char *Name(TWay way)
{
    const char *names[] = {"CloseBox", "Exit", "Load", "New", "Import"};
    return names[int(way)];
}
const char *Name(TProjectState state) { return state == TProjectState::psNeverSaved ? "NeverSaved" : "Saved"; }
const char *Name(TAnswer answer)
{
    const char *names[] = {"Save", "DontSave", "Cancel", "SaveDialogCancelled", "SaveFails"};
    return names[int(answer)];
}

std::vector<TLeaveCase> Cases()
{
    std::vector<TLeaveCase> cases;
    for (TWay way : {TWay::wyCloseBox, TWay::wyExit, TWay::wyLoad, TWay::wyNew, TWay::wyImport})
        for (TProjectState state : {TProjectState::psNeverSaved, TProjectState::psSavedThenChanged})
            for (TAnswer answer : {TAnswer::anSave, TAnswer::anDontSave, TAnswer::anCancel,
                                   TAnswer::anSaveDialogCancelled, TAnswer::anSaveFails}) {
                // New project is offered only for a project with a file; a project with a
                // file is saved without a dialog.
                if ((way == TWay::wyNew && state == TProjectState::psNeverSaved) ||
                    (answer == TAnswer::anSaveDialogCancelled && state == TProjectState::psSavedThenChanged))
                    continue;
                cases.push_back({way, state, answer});
            }
    return cases;
}

class LeaveWindow : public MainWindowTest, public testing::WithParamInterface<TLeaveCase> {
protected:
    // Starts the way out; true when it went past the question (for Load and Import: to their
    // file dialog, cancelled here).
    bool leave(TWay way, bool expectGoingOn)
    {
        const bool opensDialog = way == TWay::wyLoad || way == TWay::wyImport;
        if (opensDialog && expectGoingOn)
            fPrompts->files << QString();
        switch (way) {
        case TWay::wyCloseBox: return fWindow->close();
        case TWay::wyExit:
            actions().actExit->trigger();
            return !fWindow->isVisible();
        case TWay::wyLoad: actions().actLoadProject->trigger(); break;
        case TWay::wyImport: actions().actImportProject->trigger(); break;
        case TWay::wyNew:
            actions().actCloseProject->trigger();
            return strip().count() == 0;
        }
        return expectGoingOn && fPrompts->files.isEmpty(); // every dialog scripted was shown
    }
};

} // namespace

TEST_P(LeaveWindow, KeepsTheWorkUnlessItWasSavedOrGivenUp)
{
    const TLeaveCase c = GetParam();
    const bool neverSaved = c.state == TProjectState::psNeverSaved;
    const QString projectFile = fTemp.file(QStringLiteral("book/Holiday.xml"));
    QDir().mkpath(fTemp.file(QStringLiteral("book")));
    addThroughDialog({picture(QStringLiteral("first.png"))});
    if (!neverSaved) {
        fPrompts->files << projectFile;
        actions().actSaveProject->trigger();
        ASSERT_EQ(fWindow->project()->projectPath(), projectFile);
    }
    addThroughDialog({picture(QStringLiteral("second.png"))});
    const QString target = neverSaved ? fTemp.file(QStringLiteral("New.xml")) : projectFile;
    ASSERT_TRUE(fWindow->project()->isModified());

    switch (c.answer) {
    case TAnswer::anSave:
        fPrompts->answers << pbSave;
        if (neverSaved)
            fPrompts->files << target;
        break;
    case TAnswer::anDontSave: fPrompts->answers << pbDiscard; break;
    case TAnswer::anCancel: fPrompts->answers << pbCancel; break;
    case TAnswer::anSaveDialogCancelled: fPrompts->answers << pbSave, fPrompts->files << QString(); break;
    case TAnswer::anSaveFails:
        fPrompts->answers << pbSave;
        // A file where the project's folder should be: no one can write there.
        QDir(fTemp.file(QStringLiteral("book"))).removeRecursively();
        fTemp.write(QStringLiteral("book"), "not a folder");
        if (neverSaved)
            fPrompts->files << fTemp.file(QStringLiteral("book/New.xml"));
        break;
    }
    const bool goesOn = c.answer == TAnswer::anSave || c.answer == TAnswer::anDontSave;
    EXPECT_EQ(leave(c.way, goesOn), goesOn);

    const bool written = c.answer == TAnswer::anSave;
    EXPECT_EQ(ReadAll(target).contains("second.png"), written);
    EXPECT_EQ(fPrompts->errors.size(), c.answer == TAnswer::anSaveFails ? 1 : 0);
    EXPECT_EQ(fPrompts->asked.constFirst().buttons, TPromptButtons(pbSave | pbDiscard | pbCancel));
    const bool closes = c.way == TWay::wyCloseBox || c.way == TWay::wyExit;
    EXPECT_EQ(fWindow->isVisible(), !(closes && goesOn));
    if (!goesOn) {
        EXPECT_EQ(strip().count(), 2) << "the work is still there";
    }
    // Unsaved work stays marked unless it was saved or New replaced it.
    const bool modified = !written && !(goesOn && c.way == TWay::wyNew);
    EXPECT_EQ(fWindow->project()->isModified(), modified);
    EXPECT_EQ(fWindow->isWindowModified(), modified);
    EXPECT_EQ(actions().actSaveProject->isEnabled(), modified);
}

INSTANTIATE_TEST_SUITE_P(, LeaveWindow, testing::ValuesIn(Cases()), [](const auto &info) {
    return std::string(Name(info.param.way)) + Name(info.param.state) + Name(info.param.answer);
});

// The program asks its own question about an existing file, so the save dialogs do not ask again.
TEST_F(MainWindowTest, SaveDialogsLeaveTheOverwriteQuestionToTheProgram)
{
    addThroughDialog({picture(QStringLiteral("a.png"))});
    const QString file = fTemp.write(QStringLiteral("Old.xml"), "an older project");
    fPrompts->files << file;
    fPrompts->answers << pbNo; // replace it? no
    actions().actSaveProjectAs->trigger();
    EXPECT_EQ(ReadAll(file), QByteArray("an older project"));
    fPrompts->files << fTemp.file(QStringLiteral("Old2.xml"));
    actions().actSaveProjectAs->trigger();
    fPrompts->files << QString(); // the export dialog, cancelled
    actions().actExportProject->trigger();
    ASSERT_EQ(fPrompts->saveDialogs.size(), 3);
    for (const TFileDialogSpec &spec : std::as_const(fPrompts->saveDialogs))
        EXPECT_FALSE(spec.confirmOverwrite) << spec.caption.toStdString();
    ASSERT_EQ(fPrompts->asked.size(), 1);
    EXPECT_EQ(fPrompts->asked[0].text, LangFormat(lang::lsProjectFileExists, {file}));
}

// A load that does not happen leaves the unsaved changes marked, so closing still asks.
TEST_F(MainWindowTest, ACancelledOrFailedLoadKeepsTheModifiedState)
{
    addThroughDialog({picture(QStringLiteral("a.png"))});
    const QString broken = fTemp.write(QStringLiteral("broken.xml"), "<project><config><CreateThumbnail>maybe"
                                                                     "</CreateThumbnail></config><images/></project>");
    // A name of this test's own: the import folder lies in the test home that all tests share.
    const QString damaged = fTemp.write(QStringLiteral("damaged-") + QFileInfo(fTemp.path().chopped(1)).fileName() +
                                            QStringLiteral(".vlt"),
                                        "not an archive");
    struct TCase {
        const char *name;
        QAction *command;
        QString file;
    };
    const TCase cases[] = {{"load cancelled", actions().actLoadProject, QString()},
                           {"load fails", actions().actLoadProject, broken},
                           {"import cancelled", actions().actImportProject, QString()},
                           {"import fails", actions().actImportProject, damaged}};
    QSignalSpy archiveDone(fWindow->project(), &TProjectController::archiveWorkFinished);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        fPrompts->answers << pbDiscard;
        fPrompts->files << c.file;
        c.command->trigger();
        if (c.command == actions().actImportProject && !c.file.isEmpty()) {
            ASSERT_TRUE(archiveDone.wait(30000));
        }
        EXPECT_TRUE(fPrompts->files.isEmpty());
        EXPECT_EQ(fPrompts->errors.size(), c.file.isEmpty() ? 0 : 1);
        fPrompts->errors.clear();
        EXPECT_TRUE(fWindow->project()->isModified());
        EXPECT_TRUE(actions().actSaveProject->isEnabled());
        EXPECT_TRUE(fWindow->isWindowModified());
    }
}
