#pragma once

// The last projects opened or saved, newest first, kept beside the settings file (the settings
// file itself keeps its fixed set of values).

#include <QStringList>

constexpr int MaxRecentProjects = 8;

class TRecentProjects {
public:
    static QStringList List();
    // Puts `path` first; a path already listed moves up rather than appearing twice.
    static void Add(const QString &path);
    static void Remove(const QString &path);

    // The list arithmetic, apart from the file.
    static QStringList Added(QStringList list, const QString &path);
};
