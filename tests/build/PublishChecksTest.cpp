/*
 * Checks that FirstFailingCheck returns the language entry of the first check an app identity
 * fails, or 0 when every check passes. Each row starts from the valid identity of Valid(), applies
 * one change, and names the entry it expects. Order shows in the row that clears both destination
 * and appName: only the destination's entry comes back. The package rows fix the rules: the prefix
 * takes exactly three non-empty dot-separated parts without digits, while the package name may
 * hold digits, underscores and dots after a first letter.
 */
#include "uLangIds.h"
#include "uPublishChecks.h"

#include <gtest/gtest.h>

namespace {

// An identity that passes every check, the baseline each row changes one thing in.
TAppIdentity Valid()
{
    // Ads are off and the publish id is empty, so the ads check stays quiet until a row turns
    // withAds on.
    return {QStringLiteral("/home/me/Book.apk"), QStringLiteral("Book"), QStringLiteral("com.zenvo.image"),
            QStringLiteral("album"), QStringLiteral("1.0"), false, QString()};
}

} // namespace

TEST(PublishChecks, ReportsTheFirstFailingCheckInOrder)
{
    // One row: change edits a copy of the valid identity; entry is the expected result, 0 for
    // none.
    const struct {
        std::function<void(TAppIdentity &)> change;
        int entry;
    } cases[] = {
        {[](TAppIdentity &) {}, 0},
        {[](TAppIdentity &i) { i.destination.clear(); i.appName.clear(); }, lang::lsNoDestination},
        {[](TAppIdentity &i) { i.destination = QStringLiteral("/tmp/a|b.apk"); }, lang::lsDestinationInvalidChars},
        {[](TAppIdentity &i) { i.destination = QStringLiteral("/tmp/Märchen.apk"); }, lang::lsDestinationInvalidChars},
        {[](TAppIdentity &i) { i.appName.clear(); }, lang::lsNoApplicationName},
        {[](TAppIdentity &i) { i.packagePrefix.clear(); }, lang::lsNoPackagePrefix},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral("com. zenvo.image"); }, lang::lsBlanksNotAllowed},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral("com.zenvo"); }, lang::lsPackagePrefixForm},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral("com.zenvo.image.x"); }, lang::lsPackagePrefixForm},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral(".zenvo.image"); }, lang::lsPackagePrefixForm},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral("com..image"); }, lang::lsPackagePrefixForm},
        {[](TAppIdentity &i) { i.packagePrefix = QStringLiteral("com.zenvo2.image"); }, lang::lsPackagePrefixDigits},
        {[](TAppIdentity &i) { i.packageName.clear(); }, lang::lsNoPackageName},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("my album"); }, lang::lsBlanksNotAllowed},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("2album"); }, lang::lsPackageNameStartsWithDigit},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("album2_x.y"); }, 0},
        {[](TAppIdentity &i) { i.versionName.clear(); }, lang::lsNoVersionName},
        {[](TAppIdentity &i) { i.withAds = true; }, lang::lsNoAdmobPublishId},
        {[](TAppIdentity &i) { i.withAds = true; i.publishId = QStringLiteral("pub-1"); }, 0},
    };
    // Counts the rows only so that a failing expectation names its row.
    int row = 0;
    for (const auto &c : cases) {
        // A fresh copy for every row, so the changes of earlier rows never add up.
        TAppIdentity identity = Valid();
        c.change(identity);
        EXPECT_EQ(FirstFailingCheck(identity), c.entry) << "row " << row;
        ++row;
    }
}
