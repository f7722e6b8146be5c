/*
 * Gives each main-window test a real TfrmMain built on English strings, a user config stored in a
 * temporary folder with an in-memory secret store, and scripted prompts that the tests fill with
 * files and answers in advance. SetUp installs the strings, config and prompts before it creates
 * the window. TearDown destroys the window first and only then removes the prompts and releases
 * the config. The helpers act as a user would: they pick files through the dialog, read the title
 * as shown and close the window through a close event.
 */
#pragma once

// A main window over a scripted, strict set of prompts and settings in a temporary folder.

#include "ScriptedPrompts.h"
#include "StripTestSupport.h"
#include "TestSupport.h"
#include "uImageStrip.h"
#include "uLanguage.h"
#include "uMain.h"
#include "uPreview.h"
#include "uPreviewPanel.h"
#include "uProjectController.h"
#include "uSecretStore.h"
#include "uUserConfig.h"

#include <QCloseEvent>
#include <gtest/gtest.h>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the English string table from the runtime folder, so expected texts can be built
        // with LangFormat and LangText.
        LoadLanguageStrings(LangStrings, LangStringCount - 1, TESSALY_RUNTIME_DIR "/Language/English.lng",
                            QStringLiteral("Strings"));
        InitUserConfig(std::make_unique<TUser>(fTemp.file(QStringLiteral("UserConfig")), &fSecrets));
        auto prompts = std::make_unique<TScriptedPrompts>();
        prompts->strict = true;
        // Keeps a non-owning pointer before ownership moves to SetPrompts, so tests can queue
        // files and answers and read what was asked, opened and reported.
        fPrompts = prompts.get();
        SetPrompts(std::move(prompts));
        fWindow = std::make_unique<TfrmMain>();
        fWindow->show();
    }
    void TearDown() override
    {
        fWindow.reset();
        SetPrompts(nullptr);
        ReleaseUserConfig();
    }

    QString picture(const QString &name, QRgb colour = qRgb(200, 30, 30))
    {
        // Writes a 60x80 picture under pictures/ in the temporary folder and returns its full
        // path.
        return testsupport::WritePicture(fTemp, QStringLiteral("pictures/") + name, 60, 80, colour);
    }
    TImageStrip &strip() { return *fWindow->strip(); }
    const TMainActions &actions() { return fWindow->actions(); }
    TPreview &preview() { return *fWindow->previewPanel()->preview(); }
    void addThroughDialog(const QStringList &paths)
    {
        // One queued entry answers one file dialog, so several paths travel together, joined by
        // newlines.
        fPrompts->files << paths.join(QLatin1Char('\n'));
        actions().actAddImageFiles->trigger();
    }
    // The title as the window shows it: "[*]" becomes the unsaved-changes mark or nothing.
    QString shownTitle() const
    {
        QString title = fWindow->windowTitle();
        return title.replace(QStringLiteral("[*]"), fWindow->isWindowModified() ? QStringLiteral("*") : QString());
    }
    // Closes the window as the close box does; true when it closed.
    bool closeWindow()
    {
        // sendEvent delivers the event at once, so isAccepted already holds the window's decision;
        // a cancelled save question leaves the event ignored.
        QCloseEvent event;
        QCoreApplication::sendEvent(fWindow.get(), &event);
        return event.isAccepted();
    }

    testsupport::TempFolder fTemp;
    TMemorySecretStore fSecrets;
    // Owned by the prompt seam after SetUp; it stays valid until TearDown clears the prompts.
    TScriptedPrompts *fPrompts = nullptr;
    std::unique_ptr<TfrmMain> fWindow;
};

