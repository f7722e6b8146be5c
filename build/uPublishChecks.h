#pragma once

// The checks an app's identity must pass before a build, in the order they are reported.
// Shared by the publish wizard's hint line and the command-line builder.

#include <QString>

struct TAppIdentity {
    QString destination;
    QString appName;
    QString packagePrefix;
    QString packageName;
    QString versionName;
    bool withAds = false;
    QString publishId;
};

bool IsValidPackagePrefix(const QString &text); // three dot-separated, non-empty parts
bool ContainsDigit(const QString &text);
bool StartsWithDigit(const QString &text);

// The language entry of the first failing check, or 0 when every check passes.
int FirstFailingCheck(const TAppIdentity &identity);
