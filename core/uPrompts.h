#pragma once

// Every message box and file or folder dialog of the program goes through IPrompts, so that
// logic stays free of widgets and tests answer with a script instead of a modal window.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

enum class TPromptIcon { none, information, warning, error, question };

enum TPromptButton : unsigned {
    pbOk = 1u << 0,
    pbCancel = 1u << 1,
    pbYes = 1u << 2,
    pbNo = 1u << 3,
    pbSave = 1u << 4,
    pbDiscard = 1u << 5,  // "Don't Save"
    // Not a button: No is the default, for questions whose careless answer does harm.
    pbNoByDefault = 1u << 6,
};
using TPromptButtons = unsigned;

struct TFileDialogSpec {
    QString caption;
    QString folder;         // starting folder
    QString fileName;       // suggested file name
    QString filter;         // Qt filter text, e.g. "Pictures (*.png *.jpg)"
    QString defaultSuffix;  // added when the user types a name without extension
    // Off where the program asks its own question about an existing file, so it is asked once.
    bool confirmOverwrite = true;
};

class IPrompts {
public:
    virtual ~IPrompts() = default;

    // Shows `text` with the application title as caption; returns the button pressed.
    virtual TPromptButton ask(const QString &text, TPromptButtons buttons, TPromptIcon icon) = 0;
    // Shows an error message and, when given, the details (a tool's raw output) on request.
    virtual void showError(const QString &text, const QString &details = {}) = 0;

    virtual QString openFile(const TFileDialogSpec &spec) = 0;        // empty: cancelled
    virtual QStringList openFiles(const TFileDialogSpec &spec) = 0;   // empty: cancelled
    virtual QString saveFile(const TFileDialogSpec &spec) = 0;        // empty: cancelled
    virtual QString selectFolder(const QString &caption, const QString &folder) = 0;
    // Opens a file, folder or web page with the desktop's handler; false when none took it.
    virtual bool openUrl(const QUrl &url);
};

// The program's prompts; the widget layer installs its implementation at start-up, tests
// install a scripted one. Never null after start-up.
IPrompts &Prompts();
void SetPrompts(std::unique_ptr<IPrompts> prompts);
