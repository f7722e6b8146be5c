#pragma once

// What --json tells about a built APK, as one JSON object for scripts.

#include <QByteArray>
#include <QString>

struct TBuildPlan;
struct TBuildResult;

struct TBuildReport {
    QString path;
    QString package;
    int versionCode = 0;
    QString versionName;
    QString certificateSha256;
    qint64 size = 0;
    int pictures = 0;
    double seconds = 0;
};

TBuildReport ReportOf(const TBuildPlan &plan, const TBuildResult &result, double seconds);

// One line of compact JSON.
QByteArray ReportJson(const TBuildReport &report);
