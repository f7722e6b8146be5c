#pragma once

// The main window. For now it holds the program's title and keeps the settings file current.

#include <QMainWindow>

class TfrmMain : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString unitName READ unitName CONSTANT)
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    QString unitName() const { return QStringLiteral("uMain"); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool fShownOnce = false;
};
