#pragma once

// The command-line builder: builds a signed APK from a project file or from pictures and
// options, without any window. Exit codes: 0 built, 1 the build failed, 2 wrong usage.

#include <QStringList>

int RunCommandLineBuild(const QStringList &arguments);
