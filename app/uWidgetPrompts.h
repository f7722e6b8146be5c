#pragma once

// The program's prompts: message boxes titled "Tessaly" and the platform's file dialogs.

#include "uPrompts.h"

class TWidgetPrompts : public IPrompts {
public:
    TPromptButton ask(const QString &text, TPromptButtons buttons, TPromptIcon icon) override;
    void showError(const QString &text, const QString &details) override;
    QString openFile(const TFileDialogSpec &spec) override;
    QStringList openFiles(const TFileDialogSpec &spec) override;
    QString saveFile(const TFileDialogSpec &spec) override;
    QString selectFolder(const QString &caption, const QString &folder) override;
};
