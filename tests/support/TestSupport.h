#pragma once

// Small helpers shared by the test executables.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh temporary folder for one test; its path ends with "/".
class TempFolder {
public:
    TempFolder();
    QString path() const;                                   // with trailing separator
    QString file(const QString &relative) const;            // path() + relative
    QString write(const QString &relative, const QByteArray &bytes) const; // makes parents
private:
    QTemporaryDir fDir;
};

QByteArray ReadAll(const QString &path);

// The language string `id` formatted with `args`, whatever the reason given as its last argument.
::testing::AssertionResult IsMessageWithAnyReason(const QString &message, int id, QVariantList args);

} // namespace testsupport

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
