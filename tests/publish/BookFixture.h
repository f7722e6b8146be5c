#pragma once

// What every test of a whole build needs once per suite: the language table, the Java runtime
// beside the program, and a key store to sign with.

#include "TestSupport.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>

namespace testsupport {

inline const QString BookKeyAlias = QStringLiteral("books");
inline const QString BookKeyPassword = QStringLiteral("secret123");

// Loads the language table, points the Java tools at the runtime beside the program and creates
// the key store `folder`/books.key (alias BookKeyAlias, password BookKeyPassword); returns its path.
QString PrepareBookBuilds(const TempFolder &folder);

// Entry name -> (bytes, stored?) of an archive; empty when it cannot be opened.
std::map<QString, std::pair<QByteArray, bool>> ReadApk(const QString &apk);

} // namespace testsupport
