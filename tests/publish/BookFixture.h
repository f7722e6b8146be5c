#pragma once

// What every test of a whole build needs once per suite: the language table, the Java runtime
// beside the program, and a key store to sign with.

#include "TestSupport.h"

#include <QString>

namespace testsupport {

inline const QString BookKeyAlias = QStringLiteral("books");
inline const QString BookKeyPassword = QStringLiteral("secret123");

// Loads the language table, points the Java tools at the runtime beside the program and creates
// the key store `folder`/books.key (alias BookKeyAlias, password BookKeyPassword); returns its path.
QString PrepareBookBuilds(const TempFolder &folder);

} // namespace testsupport
