#pragma once

// The current project: its file, its unsaved-changes state and the commands that save, load,
// start, rename, export and import it. The window shows what this reports.

#include <QObject>
#include <QString>
#include <functional>

class TImageStrip;
class TPreview;

class TProjectController : public QObject {
    Q_OBJECT
public:
    TProjectController(TImageStrip &strip, TPreview &preview, QObject *parent = nullptr);

    const QString &projectPath() const { return fProjectPath; }
    bool isModified() const { return fModified; }
    void setModified(bool modified);
    QString title() const { return fTitle; }

    // Writes the project file and makes it the current one. Raises EAppError when it cannot be
    // written; the current file then stays what it was.
    bool SaveProject(const QString &path);
    bool SaveProjectAs();
    // Save project: to the current file, or under a name asked for; true switches modified off.
    bool Save();
    // Reads a project file into the settings and the strip. Raises EAppError when the file
    // cannot be used, and then nothing has changed: not the settings, the current file or the
    // modified state.
    // An imported project (`fromArchive`) names no files of this computer unless the person agrees.
    void LoadProject(const QString &path, bool fromArchive = false);
    // Load project: the save-changes question, the file dialog, then LoadProject.
    void OpenProject();
    void NewProject();
    void ResetApplicationSettings();
    void RenameApplication();
    void WriteApplicationName();
    // Both pack or unpack in the background under the busy state and report when done
    // (archiveWorkFinished); false when the user declined the question first.
    bool ExportProjectTo(const QString &archive);
    bool ImportProjectFrom(const QString &archive);
    void ExportProject();
    void ImportProject();

    // The save-changes question before New project (lsSaveBeforeClose) or Load and Import
    // (lsSaveBeforeOpen). False: the user cancelled, or the save was cancelled or failed; the
    // command stops.
    bool AskSaveChanges(int question);

signals:
    void titleChanged(const QString &title);
    void modifiedChanged(bool modified);
    void projectPathChanged(const QString &path);
    void busyChanged(bool busy);
    void statusText(const QString &text);
    void notice(const QString &text); // shown once in the status bar over the picture count
    void actionsNeedUpdate();
    void archiveWorkFinished(bool ok);

private:
    // Runs `work` off the user-interface thread; `done` follows on this thread unless it failed.
    void RunInBackground(const std::function<void()> &work, const std::function<void()> &done);
    void SetProjectPath(const QString &path);
    void SetTitle(const QString &applicationName);
    void ClearPictures();

    TImageStrip &fStrip;
    TPreview &fPreview;
    QString fProjectPath;
    QString fTitle;
    bool fModified = false;
};

// The window title for an application name, with the place of the unsaved-changes mark.
QString MainTitle(const QString &applicationName);
