/*
 * Validates a book's settings before a build. FirstFailingCheck walks a fixed table and returns
 * the language entry of the first check that fails, or 0, so the table's order decides which
 * message the user sees. The helpers test a leading digit, the parts of a package prefix and
 * invisible characters. TooManyPictures and ReplaceDestinationQuestion build the messages for a
 * picture count over the limit and for an existing destination.
 */
#include "uPublishChecks.h"

#include "AppUtils.h"
#include "uApkIdentity.h"
#include "uLangIds.h"

#include <QFileInfo>
#include <algorithm>

bool StartsWithDigit(const QString &text) { return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9'; }

bool IsValidPackagePrefix(const QString &text)
{
    // An empty text splits into one empty part, and "a..b" yields an empty middle part; each part
    // goes to IsPackagePart.
    const QStringList parts = text.split(QLatin1Char('.'));
    return std::all_of(parts.cbegin(), parts.cend(), IsPackagePart);
}

bool HasHiddenCharacters(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Controls (escape, bell, line ends, C1), the text direction overrides and isolates,
        // the line and paragraph separators, and what an invalid UTF-8 sequence was read as.
        if (c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
            u == 0x2028 || u == 0x2029 || u == 0xFFFD)
            return true;
    }
    return false;
}

int FirstFailingCheck(const TBook &book)
{
    const QChar blank = QLatin1Char(' ');
    // Every condition is computed as the table is built, before the loop; only the choice of
    // message stops at the first failure.
    const struct {
        bool fails;
        int entry;
    } checks[] = {
        {book.destination.isEmpty(), lang::lsNoDestination},
        {!IsValidPathText(book.destination), lang::lsDestinationInvalidChars},
        {book.appName.trimmed().isEmpty(), lang::lsNoApplicationName},
        {HasHiddenCharacters(book.appName), lang::lsNameHiddenCharacters},
        {book.appName.size() > MaxAppNameLength, lang::lsNameTooLong},
        {QFileInfo(book.destination).fileName().toUtf8().size() > MaxDestinationNameBytes, lang::lsDestinationNameTooLong},
        {book.packagePrefix.isEmpty(), lang::lsNoPackagePrefix},
        {book.packagePrefix.contains(blank), lang::lsBlanksNotAllowed},
        {!IsValidPackagePrefix(book.packagePrefix), lang::lsPackagePrefixForm},
        {book.packageName.isEmpty(), lang::lsNoPackageName},
        {book.packageName.contains(blank), lang::lsBlanksNotAllowed},
        {StartsWithDigit(book.packageName), lang::lsPackageNameStartsWithDigit},
        {!IsValidAndroidPackage(book.FullPackageName()), lang::lsPackageNameRule},
        {book.versionName.isEmpty(), lang::lsNoVersionName},
        {HasHiddenCharacters(book.versionName) || book.versionName.size() > MaxAppNameLength,
         lang::lsVersionNameHiddenCharacters},
        {book.WithAds() && book.publishId.isEmpty(), lang::lsNoAdmobPublishId},
    };
    for (const auto &check : checks)
        if (check.fails)
            return check.entry;
    return 0;
}

QString TooManyPictures(qsizetype pictures, bool thumbnails)
{
    // The limit depends on whether thumbnails are on. The message names both limits, so the user
    // sees what switching thumbnails would allow.
    if (pictures <= MostPictures(thumbnails))
        return {};
    return LangFormat(lang::lsTooManyPictures, {pictures, MostPictures(false), MostPictures(true)});
}

TReplaceQuestion ReplaceDestinationQuestion(const QString &destination)
{
    // A destination that reads as an app gets a plain yes/no question; any other file gets the
    // question with No as the default.
    if (ReadApkIdentity(destination))
        return {LangFormat(lang::lsDestinationExists, {destination}), pbYes | pbNo};
    return {LangFormat(lang::lsDestinationNotAnApp, {destination}), pbYes | pbNo | pbNoByDefault};
}
