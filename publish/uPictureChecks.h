#pragma once

// The pictures of a book looked at before a build, without decoding them: every fault is found
// at once, before any key store question or minutes of work. The command-line builder and the
// publish wizard run the same checks.

#include <QList>
#include <QString>
#include <QStringList>

// Why the file cannot be a page of the book, in a few words; empty when it can. Reads the
// header and the file's end only.
QString PictureProblem(const QString &path);

struct TPictureFault {
    QString path;
    QString reason;
    bool icon = false;
};

// The faults of the pictures, in book order, then of the icon when one is set.
QList<TPictureFault> BookPictureFaults(const QStringList &pictures, const QString &icon);
