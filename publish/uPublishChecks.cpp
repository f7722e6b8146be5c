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

int FirstFailingCheck(const TBook &book, TPrefixRule prefix)
{
    const QChar blank = QLatin1Char(' ');
    const struct {
        bool fails;
        int entry;
    } checks[] = {
        {book.destination.isEmpty(), lang::lsNoDestination},
        {!IsValidPathText(book.destination), lang::lsDestinationInvalidChars},
        {book.appName.trimmed().isEmpty(), lang::lsNoApplicationName},
        {book.packagePrefix.isEmpty(), lang::lsNoPackagePrefix},
        {book.packagePrefix.contains(blank), lang::lsBlanksNotAllowed},
        {prefix == TPrefixRule::threeParts && !IsValidPackagePrefix(book.packagePrefix), lang::lsPackagePrefixForm},
        {ContainsDigit(book.packagePrefix), lang::lsPackagePrefixDigits},
        {book.packageName.isEmpty(), lang::lsNoPackageName},
        {book.packageName.contains(blank), lang::lsBlanksNotAllowed},
        {StartsWithDigit(book.packageName), lang::lsPackageNameStartsWithDigit},
        {!IsValidAndroidPackage(book.FullPackageName()), lang::lsPackageNameRule},
        {book.versionName.isEmpty(), lang::lsNoVersionName},
        {book.WithAds() && book.publishId.isEmpty(), lang::lsNoAdmobPublishId},
    };
    for (const auto &check : checks)
        if (check.fails)
            return check.entry;
    return 0;
}
