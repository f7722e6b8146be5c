#include "uLangIds.h"
#include "uPublishChecks.h"

#include <gtest/gtest.h>

namespace {

TAppIdentity Valid()
{
    return {QStringLiteral("/home/me/Book.apk"), QStringLiteral("Book"), QStringLiteral("com.zenvo.image"),
            QStringLiteral("album"), QStringLiteral("1.0"), false, QString()};
}

} // namespace

TEST(PublishChecks, ReportsTheFirstFailingCheckInOrder)
{
    const struct {
        std::function<void(TAppIdentity &)> change;
        int entry;
    } cases[] = {
        {[](TAppIdentity &) {}, 0},
        {[](TAppIdentity &i) { i.destination.clear(); i.appName.clear(); }, lang::lsNoDestination},
        {[](TAppIdentity &i) { i.destination = QStringLiteral("/tmp/a|b.apk"); }, lang::lsDestinationInvalidChars},
        {[](TAppIdentity &i) { i.destination = QStringLiteral("/tmp/Märchen.apk"); }, 0},
        {[](TAppIdentity &i) { i.destination = QStringLiteral("/tmp/a\tb.apk"); }, lang::lsDestinationInvalidChars},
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
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("my-book"); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("album.2x"); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("album."); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("Märchen"); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.packageName = QString(111, u'a'); }, 0},                    // 127 in all
        {[](TAppIdentity &i) { i.packageName = QString(112, u'a'); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.packageName = QStringLiteral("my-book"); i.versionName.clear(); }, lang::lsPackageNameRule},
        {[](TAppIdentity &i) { i.versionName.clear(); }, lang::lsNoVersionName},
        {[](TAppIdentity &i) { i.withAds = true; }, lang::lsNoAdmobPublishId},
        {[](TAppIdentity &i) { i.withAds = true; i.publishId = QStringLiteral("pub-1"); }, 0},
    };
    int row = 0;
    for (const auto &c : cases) {
        TAppIdentity identity = Valid();
        c.change(identity);
        EXPECT_EQ(FirstFailingCheck(identity), c.entry) << "row " << row;
        ++row;
    }
}

TEST(PublishChecks, AndroidPackageNames)
{
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("com.a_b.c1"), true},
        {QStringLiteral("a.b"), true},
        {QStringLiteral("A.Z9_"), true},
        {QStringLiteral("a.b.") + QString(123, u'c'), true}, // 127 characters
        {QStringLiteral("com.a.my-book"), false},
        {QStringLiteral("com.1a.b"), false},
        {QStringLiteral("com._a"), false},
        {QStringLiteral("com"), false},
        {QStringLiteral("com..a"), false},
        {QStringLiteral(".com.a"), false},
        {QStringLiteral("com.a."), false},
        {QStringLiteral("com.a\n"), false},
        {QStringLiteral("com.b\u00e4r"), false},
        {QStringLiteral("com.\uff41"), false}, // a full-width letter is no ASCII letter
        {QString(), false},
        {QStringLiteral("a.b.") + QString(124, u'c'), false}, // 128 characters
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidAndroidPackage(c.name), c.valid) << c.name.toStdString();
}
