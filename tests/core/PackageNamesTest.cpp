/*
 * Checks that DefaultPackageName turns book titles in several scripts into lowercase ASCII names
 * that form valid Android package names when added to a fixed prefix. Titles that give no Latin
 * letters get a stable name made from "book" plus eight characters.
 */
#include "uPackageNames.h"

#include <gtest/gtest.h>

TEST(PackageNames, DefaultsAreReadableAndValid)
{
    const struct {
        const char *book;
        const char *name;
    } cases[] = {
        {"Ünïcödé Bücher", "unicodebucher"},
        {"Straße der Ærøskøbing", "strassederaeroskobing"},
        {"Книга сказок", "knigaskazok"},
        {"Щука и ёж", "shchukaiezh"},
        {"Ψάρια", "psaria"},
        {"2024: Holiday!", "book2024holiday"},
        {"My Book", "mybook"},
    };
    // Letters are transliterated and lower-cased, and blanks and punctuation are dropped. A result
    // starting with a digit gets "book" in front, so "2024: Holiday!" becomes "book2024holiday".
    for (const auto &c : cases)
        EXPECT_EQ(DefaultPackageName(QString::fromUtf8(c.book)), QString::fromUtf8(c.name)) << c.book;

    // A title with no transliterable letters gives "book" followed by eight characters, 12 in all.
    // The same title always gives the same name, and another such title gives a different one.
    const QString picture = DefaultPackageName(QStringLiteral("絵本"));
    EXPECT_TRUE(picture.startsWith(QStringLiteral("book")) && picture.size() == 12) << picture.toStdString();
    EXPECT_EQ(DefaultPackageName(QStringLiteral("絵本")), picture) << "the same book keeps its name";
    EXPECT_NE(DefaultPackageName(QStringLiteral("本")), picture);
    // A 300-letter title is cut to at most 40 characters.
    EXPECT_LE(DefaultPackageName(QString(300, u'a')).size(), 40);
    // These inputs cover letterless, punctuation-only, over-long and digit-only titles; each must
    // form a valid package name after the prefix.
    for (const QString &book : {QStringLiteral("絵本"), QStringLiteral("!!!"), QString(300, u'z'), QStringLiteral("9")})
        EXPECT_TRUE(IsValidAndroidPackage(QStringLiteral("com.zenvo.image.") + DefaultPackageName(book))) << book.toStdString();
}
