/*
 * Turns a finished build and its plan into the fields that --json prints, then writes them as a
 * single compact JSON object.
 */
#include "uBuildReport.h"

#include "uBuildJob.h"
#include "uBuildPlan.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

TBuildReport ReportOf(const TBuildPlan &plan, const TBuildResult &result, double seconds)
{
    TBuildReport report;
    report.path = result.apkPath;
    report.package = plan.book.FullPackageName();
    report.versionCode = plan.book.versionCode;
    report.versionName = plan.book.versionName;
    report.certificateSha256 = result.certificateSha256;
    // QFileInfo gives a size of 0 when the APK is not there.
    report.size = QFileInfo(result.apkPath).size();
    report.pictures = int(plan.pictures.size());
    report.seconds = seconds;
    return report;
}

QByteArray ReportJson(const TBuildReport &report)
{
    const QJsonObject object{
        {QStringLiteral("path"), report.path},
        {QStringLiteral("package"), report.package},
        {QStringLiteral("versionCode"), report.versionCode},
        {QStringLiteral("versionName"), report.versionName},
        {QStringLiteral("certificateSha256"), report.certificateSha256},
        {QStringLiteral("size"), double(report.size)},
        {QStringLiteral("pictures"), report.pictures},
        {QStringLiteral("seconds"), std::round(report.seconds * 100) / 100},
    };
    // Compact output has no line breaks, so the report prints as one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
