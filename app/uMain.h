#pragma once

// The main window: the command set, the picture strip on the left, the preview on the right,
// the status bar. The project's state and commands live in TProjectController.

#include "uMainCommands.h"

#include <QMainWindow>

class QLabel;
class TImageStrip;
class TPreviewPanel;
class TProjectController;

class TfrmMain : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString unitName READ unitName CONSTANT)
public:
    // `startProject`: a project file to open once the window is shown (the desktop's "open with").
    explicit TfrmMain(const QString &startProject = {}, QWidget *parent = nullptr);
    QString unitName() const { return QStringLiteral("uMain"); }

    const TMainActions &actions() const { return fActions; }
    TImageStrip *strip() const { return iemFiles; }
    TPreviewPanel *previewPanel() const { return fPreviewPanel; }
    TProjectController *project() const { return fProject; }
    QString statusText() const;

    void UpdateActions();
    void SetBusy(bool busy);
    void AddImages(const QStringList &paths);
    void PreviewSelected();
    // Files and folders dropped from the file manager, in the order of the drop.
    void DropFiles(const QStringList &paths);
    // Marks the pictures whose files are gone, and shows again those that are back.
    void CheckPictureFiles();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ConnectCommands();
    void ConnectStrip();
    void SetStatusText(const QString &text);
    void SetModified(bool modified);
    void Remove();
    void Clear();
    void Build();
    void ShowAbout();
    void OpenRecent(const QString &path);
    void FillRecentMenu();

    TMainActions fActions;
    TMainMenus fMenus;
    TImageStrip *iemFiles;
    TPreviewPanel *fPreviewPanel;
    TProjectController *fProject;
    QLabel *statMain;
    QString fStartProject;
    bool fShownOnce = false;
    bool fBusy = false;
};
