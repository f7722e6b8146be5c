#include "uProjectFile.h"

#include "AppErrors.h"
#include "uXmlHelper.h"

#include <QFileInfo>

namespace {

bool ParseThumbnailFlag(const QString &text, const QString &path)
{
    bool isNumber = false;
    const qlonglong number = text.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw EAppError(QStringLiteral("The project file \"%1\" is damaged: \"%2\" is not a valid value for "
                                   "CreateThumbnail (expected True or False).")
                        .arg(path, text));
}

} // namespace

void WriteProjectFile(const QString &path, const TProjectData &project)
{
    TXmlHelper xml(path, xhm_write_file);
    xml.CreateRoot(QStringLiteral("project"));
    const QDomElement config = xml.AddEmptyNodeToRoot(QStringLiteral("config"));
    const auto add = [&](const char *name, const QString &value) {
        xml.AddNodeWithValue(config, QString::fromLatin1(name), value);
    };
    add("ApplicationName", project.ApplicationName);
    add("VersionCode", QString::number(project.VersionCode));
    add("VersionName", project.VersionName);
    add("packageName", project.packageName);
    add("PackagePrefix", project.PackagePrefix);
    add("ApplicationIcon", project.ApplicationIcon);
    add("CreateThumbnail", project.CreateThumbnail ? QStringLiteral("True") : QStringLiteral("False"));
    add("keyStorePath", project.keyStorePath);
    add("newKeyStorePath", project.newKeyStorePath);
    add("apkPath", project.apkPath);
    add("admobPublishId", project.admobPublishId);
    const QDomElement images = xml.AddEmptyNodeToRoot(QStringLiteral("images"));
    for (const QString &image : project.images)
        xml.AddAttribute(xml.AddEmptyNode(images, QStringLiteral("image")), QStringLiteral("imageSource"), image);
    xml.Close();
}

TProjectData ReadProjectFile(const QString &path)
{
    TXmlHelper xml(path, xhm_read_file);
    const QDomElement config = TXmlHelper::getChild(xml.RootNode(), QStringLiteral("config"), 0);
    const auto value = [&](const char *name) { return TXmlHelper::getValueOfChild(config, QString::fromLatin1(name)); };
    TProjectData project;
    project.ApplicationName = value("ApplicationName");
    bool ok = false;
    const int versionCode = value("VersionCode").toInt(&ok);
    project.VersionCode = ok ? versionCode : 1;
    project.VersionName = value("VersionName");
    project.packageName = value("packageName");
    project.PackagePrefix = value("PackagePrefix");
    project.ApplicationIcon = value("ApplicationIcon");
    project.CreateThumbnail = ParseThumbnailFlag(value("CreateThumbnail"), path);
    project.keyStorePath = value("keyStorePath");
    project.newKeyStorePath = value("newKeyStorePath");
    project.apkPath = value("apkPath");
    project.admobPublishId = value("admobPublishId");
    const QDomElement images = TXmlHelper::getChild(xml.RootNode(), QStringLiteral("images"), 0);
    for (int i = 0; i < TXmlHelper::ChildCount(images, QStringLiteral("image")); ++i)
        project.images << TXmlHelper::getAttribute(TXmlHelper::getChild(images, QStringLiteral("image"), i),
                                                   QStringLiteral("imageSource"), QString());
    return project;
}

QString ResolveProjectPicture(const QString &projectPath, const QString &storedPath)
{
    if (QFileInfo::exists(storedPath))
        return storedPath;
    return QFileInfo(projectPath).absolutePath() + QLatin1Char('/') +
           QFileInfo(QString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}
