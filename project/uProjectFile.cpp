#include "uProjectFile.h"

#include "AppErrors.h"
#include "uLangIds.h"
#include "uXmlHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

const QString ConfigElement = QStringLiteral("config");
const QString ImagesElement = QStringLiteral("images");
const QString NameElement = QStringLiteral("ApplicationName");

// A number (non-zero is true) or "True"/"False" in any letter case; nothing else, not even
// an empty value, so a damaged flag is reported rather than read as false.
bool ParseThumbnailFlag(const QString &text)
{
    bool isNumber = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &isNumber);
    if (isNumber && std::isfinite(number))
        return number != 0;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw EAppError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QDomElement RequiredChild(const QDomElement &root, const QString &name, const QString &path)
{
    const QDomElement child = TXmlHelper::getChild(root, name, 0);
    if (child.isNull())
        throw EAppError(LangFormat(lang::lsNotAProjectFile, {path, name}));
    return child;
}

// Removing one marker can join the text around it into a new one ("]]]>>"), so repeat.
QString WithoutCdataMarkers(QString value)
{
    static const QString markers[] = {QStringLiteral("<![CDATA["), QStringLiteral("]]>")};
    for (bool found = true; found;) {
        found = false;
        for (const QString &marker : markers) {
            if (value.contains(marker, Qt::CaseInsensitive)) {
                value.remove(marker, Qt::CaseInsensitive);
                found = true;
            }
        }
    }
    return value;
}

} // namespace

void WriteProjectFile(const QString &path, const TProjectData &project)
{
    TXmlHelper xml(path, xhm_write_file);
    xml.CreateRoot(QStringLiteral("project"));
    const QDomElement config = xml.AddEmptyNodeToRoot(ConfigElement);
    const auto add = [&](const char *name, const QString &value) {
        xml.AddNodeWithValue(config, QString::fromLatin1(name), value);
    };
    const auto flag = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    const TBook &book = project.book;
    add("ApplicationName", book.appName);
    add("VersionCode", QString::number(book.versionCode));
    add("VersionName", book.versionName);
    add("packageName", book.packageName);
    add("PackagePrefix", book.packagePrefix);
    add("ApplicationIcon", book.icon);
    add("CreateThumbnail", flag(book.thumbnails));
    add("keyStorePath", project.keyStorePath);
    add("newKeyStorePath", project.newKeyStorePath);
    add("apkPath", book.destination);
    add("admobPublishId", book.publishId);
    add("KeepJpeg", flag(book.keepJpeg));
    add("MaxPictureSide", QString::number(book.maxSide));
    add("apkPathFollowsName", book.destinationFollowsName ? flag(*book.destinationFollowsName) : QString());
    const QDomElement images = xml.AddEmptyNodeToRoot(ImagesElement);
    for (const QString &image : project.images)
        xml.AddAttribute(xml.AddEmptyNode(images, QStringLiteral("image")), QStringLiteral("imageSource"), image);
    xml.Close();
}

void ReadProjectFile(const QString &path, TProjectData &target)
{
    // Read into a copy: a file that stops part way must leave the caller's values as they were.
    TProjectData project = target;
    TXmlHelper xml(path, xhm_read_file);
    const QDomElement config = RequiredChild(xml.RootNode(), ConfigElement, path);
    const QDomElement images = RequiredChild(xml.RootNode(), ImagesElement, path);
    const auto value = [&](const char *name) { return TXmlHelper::getValueOfChild(config, QString::fromLatin1(name)); };
    TBook &book = project.book;
    book.appName = value("ApplicationName");
    bool ok = false;
    project.VersionCodeAsStored = value("VersionCode");
    const int versionCode = project.VersionCodeAsStored.toInt(&ok);
    book.versionCode = ok ? versionCode : 1;
    book.versionName = value("VersionName");
    book.packageName = value("packageName");
    book.packagePrefix = value("PackagePrefix");
    book.icon = value("ApplicationIcon");
    book.thumbnails = ParseThumbnailFlag(value("CreateThumbnail"));
    project.keyStorePath = value("keyStorePath");
    project.newKeyStorePath = value("newKeyStorePath");
    book.destination = value("apkPath");
    book.publishId = value("admobPublishId");
    // Files from before these options lack them: off, and pictures as they are.
    book.keepJpeg = value("KeepJpeg").compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    const int maxSide = value("MaxPictureSide").toInt(&ok);
    book.maxSide = ok && maxSide > 0 ? maxSide : 0;
    // Files from before it was kept lack it: then the destination's own name tells.
    const QString follows = value("apkPathFollowsName").trimmed();
    book.destinationFollowsName = follows.isEmpty() ? std::nullopt
                                                    : std::optional<bool>(follows.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
    // One walk over the siblings: looking each picture up by its index would make reading a
    // long book quadratic.
    QStringList pictures;
    const QString image = QStringLiteral("image");
    for (QDomElement element = images.firstChildElement(image); !element.isNull(); element = element.nextSiblingElement(image))
        pictures << element.attribute(QStringLiteral("imageSource"));
    project.images = pictures;
    target = project;
}

TProjectData ReadProjectFile(const QString &path)
{
    TProjectData project;
    ReadProjectFile(path, project);
    return project;
}

void WriteApplicationName(const QString &projectPath, const QString &name)
{
    TXmlHelper xml(projectPath, xhm_read_file);
    const QDomElement config = TXmlHelper::getChild(xml.RootNode(), ConfigElement, 0);
    const QDomElement element = TXmlHelper::getChild(config, NameElement, 0);
    if (element.isNull())
        return;
    xml.ChangeValue(element, WithoutCdataMarkers(name));
    // The parser keeps the declaration's values but not its quotes; write it as a save does.
    QDomNode declaration = xml.document().firstChild();
    if (declaration.isProcessingInstruction() && declaration.nodeName() == QLatin1String("xml"))
        declaration.toProcessingInstruction().setData(QStringLiteral("version=\"1.0\" encoding=\"utf-8\""));
    xml.SaveToFile(projectPath);
}

QString ResolveProjectPicture(const QString &projectPath, const QString &storedPath)
{
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    if (!storedPath.isEmpty() && QFileInfo::exists(folder.absoluteFilePath(storedPath)))
        return QDir::isAbsolutePath(storedPath) ? storedPath : folder.absoluteFilePath(storedPath);
    return folder.absolutePath() + QLatin1Char('/') +
           QFileInfo(QString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

QString ResolveProjectPaths(const QString &projectPath, TProjectData &project)
{
    const QDir folder = QFileInfo(projectPath).absoluteDir();
    const auto absolute = [&](QString &path) {
        if (!path.isEmpty())
            path = QDir::cleanPath(folder.absoluteFilePath(path));
    };
    absolute(project.book.destination);
    absolute(project.keyStorePath);
    absolute(project.newKeyStorePath);
    QString &icon = project.book.icon;
    const QString stored = icon;
    if (icon.isEmpty())
        return {};
    icon = QDir::cleanPath(ResolveProjectPicture(projectPath, icon));
    // Earlier versions stored the default icon's own path on a plain OK; such a path, or one
    // whose file has gone, would stop every build over an icon nobody chose.
    const bool earlierDefault =
        QFileInfo(icon).fileName().compare(QStringLiteral("default_icon.png"), Qt::CaseInsensitive) == 0;
    if (!earlierDefault && QFileInfo(icon).isFile())
        return {};
    icon.clear();
    return stored;
}
