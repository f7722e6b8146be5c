/*
 * Keeps the process-wide IPrompts in a function-local static that starts as a console fallback.
 * SetPrompts replaces that instance, and the default openUrl hands URLs to the desktop services.
 */
#include "uPrompts.h"

#include <QDesktopServices>
#include <cstdio>

namespace {

// Used until the widget layer installs its prompts, and by programs without windows:
// messages go to standard error, questions get the cautious answer, dialogs are cancelled.
class TConsolePrompts : public IPrompts {
public:
    TPromptButton ask(const QString &text, TPromptButtons buttons, TPromptIcon) override
    {
        std::fprintf(stderr, "Tessaly: %s\n", qPrintable(text));
        // The first of Cancel, No, Ok, Yes and Save found in the mask is returned, so Yes|No gives
        // No; an empty mask gives Ok.
        for (TPromptButton cautious : {pbCancel, pbNo, pbOk, pbYes, pbSave})
            if (buttons & cautious)
                return cautious;
        return pbOk;
    }
    void showError(const QString &text, const QString &details) override
    {
        std::fprintf(stderr, "Tessaly: %s\n", qPrintable(text));
        if (!details.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(details));
    }
    // Every dialog returns empty, which callers treat as cancelled.
    QString openFile(const TFileDialogSpec &) override { return {}; }
    QStringList openFiles(const TFileDialogSpec &) override { return {}; }
    QString saveFile(const TFileDialogSpec &) override { return {}; }
    QString selectFolder(const QString &, const QString &) override { return {}; }
};

std::unique_ptr<IPrompts> &Instance()
{
    static std::unique_ptr<IPrompts> prompts = std::make_unique<TConsolePrompts>();
    return prompts;
}

} // namespace

bool IPrompts::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

IPrompts &Prompts() { return *Instance(); }

void SetPrompts(std::unique_ptr<IPrompts> prompts)
{
    // A null argument reinstalls the console fallback, so Prompts() always has an object to
    // return.
    Instance() = prompts ? std::move(prompts) : std::make_unique<TConsolePrompts>();
}
