#pragma once

// Prompts for tests: records every message and answers from a script, never blocking.

#include "uPrompts.h"

#include <QList>
#include <gtest/gtest.h>
#include <QStringList>

class TScriptedPrompts : public IPrompts {
public:
    struct TAsked {
        QString text;
        TPromptButtons buttons;
        TPromptIcon icon;
    };

    QList<TAsked> asked;           // every ask() and showError(), in order
    QStringList errors;            // the texts of showError()
    QStringList errorDetails;      // the details of showError(), in the same order
    QList<TPromptButton> answers;  // taken in order; when empty, the default No or the first offered of Ok/Yes/Save
    QStringList files;             // answers to the file and folder dialogs, in order
    QList<QUrl> opened;            // every openUrl(), in order; nothing is really opened
    QList<TFileDialogSpec> saveDialogs; // every saveFile(), in order
    bool opens = true;             // what openUrl() answers: false as on a desktop without an opener
    // A strict script fails the test on a question or dialog it holds no answer for.
    bool strict = false;

    TPromptButton ask(const QString &text, TPromptButtons buttons, TPromptIcon icon) override
    {
        asked.append({text, buttons, icon});
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (strict)
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
        if (buttons & pbNoByDefault)
            return pbNo;
        for (TPromptButton agreeing : {pbOk, pbYes, pbSave})
            if (buttons & agreeing)
                return agreeing;
        return pbYes;
    }
    void showError(const QString &text, const QString &details) override
    {
        asked.append({text, pbOk, TPromptIcon::error});
        errors.append(text);
        errorDetails.append(details);
    }
    QString openFile(const TFileDialogSpec &) override { return nextFile(); }
    QStringList openFiles(const TFileDialogSpec &) override
    {
        const QString next = nextFile();
        return next.isEmpty() ? QStringList() : next.split(QLatin1Char('\n'));
    }
    QString saveFile(const TFileDialogSpec &spec) override
    {
        saveDialogs.append(spec);
        return nextFile();
    }
    QString selectFolder(const QString &, const QString &) override { return nextFile(); }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return opens;
    }

private:
    QString nextFile()
    {
        if (strict && files.isEmpty())
            ADD_FAILURE() << "unscripted file or folder dialog";
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};
