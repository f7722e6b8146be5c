#pragma once

// Prompts for tests: records every message and answers from a script, never blocking.

#include "uPrompts.h"

#include <QList>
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
    QList<TPromptButton> answers;  // taken in order; when empty, the first offered of Ok/Yes
    QStringList files;             // answers to the file and folder dialogs, in order

    TPromptButton ask(const QString &text, TPromptButtons buttons, TPromptIcon icon) override
    {
        asked.append({text, buttons, icon});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return (buttons & pbOk) ? pbOk : pbYes;
    }
    void showError(const QString &text, const QString &) override
    {
        asked.append({text, pbOk, TPromptIcon::error});
        errors.append(text);
    }
    QString openFile(const TFileDialogSpec &) override { return nextFile(); }
    QStringList openFiles(const TFileDialogSpec &) override
    {
        const QString next = nextFile();
        return next.isEmpty() ? QStringList() : next.split(QLatin1Char('\n'));
    }
    QString saveFile(const TFileDialogSpec &) override { return nextFile(); }
    QString selectFolder(const QString &, const QString &) override { return nextFile(); }

private:
    QString nextFile() { return files.isEmpty() ? QString() : files.takeFirst(); }
};
