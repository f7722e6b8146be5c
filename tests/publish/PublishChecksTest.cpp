/*
 * Checks the publish checks on a book's identity. Each case starts from a book that passes,
 * changes some fields and expects the language entry of the first failing check, or 0 when all
 * checks pass. The cases fix the order of the checks, from destination through application name,
 * package prefix and package name to version name and publisher id, and they fix the limits of
 * each check. A second test checks IsValidAndroidPackage alone on full package names.
 */
#include "uLangIds.h"
#include "uPublishChecks.h"

#include <gtest/gtest.h>

namespace {

// Every field that a check requires is filled with a passing value, so the unchanged case reports
// 0.
TBook Valid()
{
    TBook book;
    book.destination = QStringLiteral("/home/me/Book.apk");
    book.appName = QStringLiteral("Book");
    book.packagePrefix = QStringLiteral("com.zenvo.image");
    book.packageName = QStringLiteral("album");
    book.versionName = QStringLiteral("1.0");
    return book;
}

} // namespace

TEST(PublishChecks, ReportsTheFirstFailingCheckInOrder)
{
    // Rows with more than one change pin the order. Clearing both destination and name reports the
    // destination, and a bad package name with an empty version reports the package name.
    const struct {
        std::function<void(TBook &)> change;
        // Boundaries in the cases: a name of 100 characters passes and 101 fails. A file name of
        // 200 characters including .apk passes and 201 fails. The 15-character prefix, a dot and
        // 111 letters make 127 and pass, while 112 letters make 128 and fail under the package
        // name rule. A version name over 100 characters is reported under the hidden-characters
        // entry.
        int entry;
    } cases[] = {
        {[](TBook &) {}, 0},
        {[](TBook &i) { i.destination.clear(); i.appName.clear(); }, lang::lsNoDestination},
        {[](TBook &i) { i.destination = QStringLiteral("/tmp/a|b.apk"); }, lang::lsDestinationInvalidChars},
        {[](TBook &i) { i.destination = QStringLiteral("/tmp/Märchen.apk"); }, 0},
        {[](TBook &i) { i.destination = QStringLiteral("/tmp/a\tb.apk"); }, lang::lsDestinationInvalidChars},
        {[](TBook &i) { i.appName.clear(); }, lang::lsNoApplicationName},
        {[](TBook &i) { i.appName = QStringLiteral(" \t "); }, lang::lsNoApplicationName},
        // What reaches a launcher's label: no escapes, bells, line ends, C1 controls, direction
        // overrides or stand-ins for invalid UTF-8; letters of any script and emoji are fine.
        {[](TBook &i) { i.appName = QStringLiteral("Book\x1b[31m"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("Book\a"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("Book\r"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("Two\nlines"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("Book\u0085"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("\u202Ekoob"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("\u2067Book\u2069"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QString::fromUtf8("Book\xff"); }, lang::lsNameHiddenCharacters},
        {[](TBook &i) { i.appName = QStringLiteral("Märchen 童话 \U0001F4D6"); }, 0},
        {[](TBook &i) { i.appName = QString(100, u'a'); }, 0},
        {[](TBook &i) { i.appName = QString(101, u'a'); }, lang::lsNameTooLong},
        {[](TBook &i) { i.destination = QStringLiteral("/tmp/") + QString(196, u'a') + QStringLiteral(".apk"); }, 0},
        {[](TBook &i) { i.destination = QStringLiteral("/tmp/") + QString(197, u'a') + QStringLiteral(".apk"); },
         lang::lsDestinationNameTooLong},
        {[](TBook &i) { i.packagePrefix.clear(); }, lang::lsNoPackagePrefix},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com. zenvo.image"); }, lang::lsBlanksNotAllowed},
        // Android's rule, as on the command line: any number of parts, digits after the first letter.
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com.zenvo"); }, 0},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com.zenvo.image.x"); }, 0},
        {[](TBook &i) { i.packagePrefix = QStringLiteral(".zenvo.image"); }, lang::lsPackagePrefixForm},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com..image"); }, lang::lsPackagePrefixForm},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com.zenvo2.image"); }, 0},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com.2zenvo.image"); }, lang::lsPackagePrefixForm},
        {[](TBook &i) { i.packagePrefix = QStringLiteral("com.zen-vo"); }, lang::lsPackagePrefixForm},
        {[](TBook &i) { i.packageName.clear(); }, lang::lsNoPackageName},
        {[](TBook &i) { i.packageName = QStringLiteral("my album"); }, lang::lsBlanksNotAllowed},
        {[](TBook &i) { i.packageName = QStringLiteral("2album"); }, lang::lsPackageNameStartsWithDigit},
        {[](TBook &i) { i.packageName = QStringLiteral("album2_x.y"); }, 0},
        {[](TBook &i) { i.packageName = QStringLiteral("my-book"); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.packageName = QStringLiteral("album.2x"); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.packageName = QStringLiteral("album."); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.packageName = QStringLiteral("Märchen"); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.packageName = QString(111, u'a'); }, 0},                    // 127 in all
        {[](TBook &i) { i.packageName = QString(112, u'a'); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.packageName = QStringLiteral("my-book"); i.versionName.clear(); }, lang::lsPackageNameRule},
        {[](TBook &i) { i.versionName.clear(); }, lang::lsNoVersionName},
        {[](TBook &i) { i.versionName = QStringLiteral("1.0\n2"); }, lang::lsVersionNameHiddenCharacters},
        {[](TBook &i) { i.versionName = QString(101, u'1'); }, lang::lsVersionNameHiddenCharacters},
        {[](TBook &i) { i.appType = 1; }, lang::lsNoAdmobPublishId},
        {[](TBook &i) { i.appType = 1; i.publishId = QStringLiteral("pub-1"); }, 0},
    };
    // Counts rows so that a failure names its case.
    int row = 0;
    for (const auto &c : cases) {
        // Each case starts from a fresh passing book, so changes never carry over between rows.
        TBook identity = Valid();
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
    // Valid names have at least two dotted parts, and each part starts with an ASCII letter
    // followed by letters, digits or underscores, up to 127 characters in all. "a.b." plus 123
    // letters is exactly 127 and passes. Accented and full-width letters fail.
    for (const auto &c : cases)
        EXPECT_EQ(IsValidAndroidPackage(c.name), c.valid) << c.name.toStdString();
}
