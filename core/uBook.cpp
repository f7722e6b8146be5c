/*
 * Builds a book's full package name and decides whether its destination still follows the app
 * name.
 */
#include "uBook.h"

#include "AppUtils.h"

QString TBook::FullPackageName() const { return QString(packagePrefix).remove(QLatin1Char(' ')) + QLatin1Char('.') + packageName; }

bool TBook::DestinationFollowsName() const
{
    if (destinationFollowsName)
        return *destinationFollowsName;
    // Either separator: a file from the earlier Windows version keeps its backslashes.
    const qsizetype slash = std::max(destination.lastIndexOf(u'/'), destination.lastIndexOf(u'\\'));
    const QString fileName = destination.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Destination "out/Album.apk" follows app name "Album", and so does app name "Al/bum", since
    // forbidden characters are stripped first.
    return destination.isEmpty() || (dot >= 0 ? fileName.left(dot) : fileName) == StripFileNameChars(appName);
}
