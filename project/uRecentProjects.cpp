/*
 * Keeps the recent-projects list as one string list in an INI file in the user data folder; Add
 * and Remove read it whole, change it and write it back.
 */
#include "uRecentProjects.h"

#include "AppUtils.h"

#include <QDir>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("recent/projects");

QString RecentFile() { return GetUserDataFolder() + QStringLiteral("RecentProjects.ini"); }

void Store(const QStringList &list)
{
    QSettings file(RecentFile(), QSettings::IniFormat);
    file.setValue(Key, list);
}

} // namespace

QStringList TRecentProjects::List()
{
    const QSettings file(RecentFile(), QSettings::IniFormat);
    return file.value(Key).toStringList().mid(0, MaxRecentProjects);
}

QStringList TRecentProjects::Added(QStringList list, const QString &path)
{
    // Cleaned first, so "a/./b" and "a/b" are one entry; with eight listed, adding a new path
    // drops the oldest.
    const QString clean = QDir::cleanPath(path);
    list.removeAll(clean);
    list.prepend(clean);
    return list.mid(0, MaxRecentProjects);
}

void TRecentProjects::Add(const QString &path) { Store(Added(List(), path)); }

void TRecentProjects::Remove(const QString &path)
{
    QStringList list = List();
    list.removeAll(QDir::cleanPath(path));
    Store(list);
}
