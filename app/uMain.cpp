#include "uMain.h"

#include "AppUtils.h"
#include "uLanguage.h"
#include "uProcess.h"
#include "uStartup.h"
#include "uUserConfig.h"

#include <QCloseEvent>
#include <QDir>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tessaly-New application"));
    FindJre();
    resize(960, 640);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    TranslateForm(this);
    if (fShownOnce)
        return;
    fShownOnce = true;
    const QString dataFolder = GetUserDataFolder();
    for (const QString &sub : {QStringLiteral("Projects"), QStringLiteral("Import")})
        QDir().mkpath(dataFolder + sub);
    UserConfig().SaveConfigs();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    try {
        UserConfig().SaveConfigs();
    } catch (...) {
        ReportCurrentException();
    }
    event->accept();
}
