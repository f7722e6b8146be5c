#include "uPublishChecks.h"

#include "AppUtils.h"
#include "uLangIds.h"

#include <QRegularExpression>

bool IsValidPackagePrefix(const QString &text)
{
    return text.contains(QLatin1Char('.')) && !text.startsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('.')) &&
           !text.contains(QStringLiteral("..")) && text.count(QLatin1Char('.')) == 2;
}

bool ContainsDigit(const QString &text)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

bool StartsWithDigit(const QString &text) { return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9'; }

bool IsValidAndroidPackage(const QString &fullName)
{
    constexpr qsizetype MaxLength = 127; // the resource table's name field, less its terminating 0
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+")));
    return fullName.size() <= MaxLength && rule.match(fullName).hasMatch();
}

int FirstFailingCheck(const TAppIdentity &identity)
{
    const QChar blank = QLatin1Char(' ');
    const QString fullName = QString(identity.packagePrefix).remove(blank) + u'.' + identity.packageName;
    const struct {
        bool fails;
        int entry;
    } checks[] = {
        {identity.destination.isEmpty(), lang::lsNoDestination},
        {!IsValidPathText(identity.destination), lang::lsDestinationInvalidChars},
        {identity.appName.isEmpty(), lang::lsNoApplicationName},
        {identity.packagePrefix.isEmpty(), lang::lsNoPackagePrefix},
        {identity.packagePrefix.contains(blank), lang::lsBlanksNotAllowed},
        {!identity.prefixOfAnyLength && !IsValidPackagePrefix(identity.packagePrefix), lang::lsPackagePrefixForm},
        {ContainsDigit(identity.packagePrefix), lang::lsPackagePrefixDigits},
        {identity.packageName.isEmpty(), lang::lsNoPackageName},
        {identity.packageName.contains(blank), lang::lsBlanksNotAllowed},
        {StartsWithDigit(identity.packageName), lang::lsPackageNameStartsWithDigit},
        {!IsValidAndroidPackage(fullName), lang::lsPackageNameRule},
        {identity.versionName.isEmpty(), lang::lsNoVersionName},
        {identity.withAds && identity.publishId.isEmpty(), lang::lsNoAdmobPublishId},
    };
    for (const auto &check : checks)
        if (check.fails)
            return check.entry;
    return 0;
}
