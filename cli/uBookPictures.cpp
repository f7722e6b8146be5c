#include "uBookPictures.h"

#include "AppUtils.h"
#include "uPictureChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

bool HasPictureExtension(const QString &fileName)
{
    static const QStringList Extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                           QStringLiteral("gif")};
    return Extensions.contains(QFileInfo(fileName).suffix().toLower());
}

TFolderPictures PicturesInFolder(const QString &folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return CompareNaturalOrder(a.fileName(), b.fileName()) < 0; });
    TFolderPictures found;
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (HasPictureExtension(entry.fileName()))
            found.pictures << entry.absoluteFilePath();
        else
            ++found.skipped;
    }
    return found;
}

QString BuildPictureProblem(const QString &path)
{
    const QString problem = PictureProblem(path);
    if (problem.isEmpty() || QFileInfo(path).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) != 0)
        return problem;
    return QStringLiteral("a project file, which is built on its own, without --name");
}
