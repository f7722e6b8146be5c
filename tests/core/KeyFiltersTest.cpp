/*
 * Tests the key filters that decide whether one typed character may enter an edit, given a
 * TKeyEditState holding the edit's text and position. Each filter returns whether the key is
 * accepted and, for the two name filters, a message explaining a refusal. The directory filter
 * refuses the colon only on Windows, so its cases and message differ by platform.
 */
#include "uKeyFilters.h"

#include <gtest/gtest.h>

namespace {

// The refusal texts are spelled out so any change in wording fails a test. The directory text
// leaves out the slashes, and outside Windows also the colon.
const QString FileNameMessage =
    QStringLiteral("A file name cannot contain any of the following characters \\,/,:,*,?,\",<,>,|!");
#ifdef Q_OS_WIN
const QString DirectoryMessage =
    QStringLiteral("A Directory cannot contain any of the following characters :,*,?,\",<,>,|!");
#else
const QString DirectoryMessage =
    QStringLiteral("A Directory cannot contain any of the following characters *,?,\",<,>,|!");
#endif

struct TFilterCase {
    const char *name;
    TKeyFilter filter;
    const char *accepted; // every character listed here is accepted...
    const char *refused;  // ...and every one here refused, typed into "12" with the caret at its end
};

} // namespace

TEST(KeyFilters, AcceptOnlyTheirCharacters)
{
    // The integer and float filters differ only in the comma, which float accepts. The positive
    // filter drops the minus sign. Only the two name filters take letters.
    const TFilterCase cases[] = {
        {"integer", FilterIntegerKey, "\b-.0123456789", ",+eEa x\x03\x16\x18\x01\x7f\t"},
        {"float", FilterFloatKey, "\b,-.0123456789", "+eEa x\x03\x16"},
        {"positive number", FilterPositiveNumberKey, "\b.0123456789", "-,+a x\x03\x16"},
        {"file name", FilterFileNameKey, "\b\x03\x16 aZ09.,;'-_()[]{}~!@#$%^&=+`", "\\/:*?\"<>|"},
#ifdef Q_OS_WIN
        {"directory", FilterDirectoryKey, "\b\x03\x16 aZ09.,;'-_()[]{}~!@#$%^&=+`\\/", ":*?\"<>|"},
#else
        {"directory", FilterDirectoryKey, "\b\x03\x16 aZ09.,;'-_()[]{}~!@#$%^&=+`\\/:", "*?\"<>|"},
#endif
    };
    const TKeyEditState edit{QStringLiteral("12"), 2, 2, 0};
    for (const TFilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *key = c.accepted; *key; ++key)
            EXPECT_TRUE(c.filter(edit, QChar::fromLatin1(*key)).accepted) << int(*key);
        for (const char *key = c.refused; *key; ++key)
            EXPECT_FALSE(c.filter(edit, QChar::fromLatin1(*key)).accepted) << int(*key);
        // Non-ASCII letters pass the name filters and are refused by all three number filters.
        for (const QChar letter : {QChar(u'ä'), QChar(u'Ж'), QChar(u'字')})
            EXPECT_EQ(c.filter(edit, letter).accepted, c.filter == FilterFileNameKey || c.filter == FilterDirectoryKey);
    }
}

TEST(KeyFilters, NoLeadingZeroInNumbers)
{
    // Zero is refused in an empty edit and with the caret before "5". It is accepted after a digit
    // and in both selection rows, while 5 is accepted in every case.
    const struct {
        const char *name;
        TKeyEditState edit;
        bool zeroAccepted;
    } cases[] = {
        {"empty edit", {"", 0, 0, 0}, false},
        {"caret before the text", {"5", 0, 0, 0}, false},
        {"caret after a digit", {"5", 1, 1, 0}, true},
        {"selection from the start", {"57", 2, 0, 2}, true},
        {"selection further on", {"57", 2, 1, 1}, true},
    };
    for (const TKeyFilter filter : {FilterIntegerKey, FilterFloatKey, FilterPositiveNumberKey}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(filter(c.edit, u'0').accepted, c.zeroAccepted);
            EXPECT_TRUE(filter(c.edit, u'5').accepted);
        }
    }
    // The name filters apply no leading-zero rule.
    EXPECT_TRUE(FilterFileNameKey({"", 0, 0, 0}, u'0').accepted);
}

TEST(KeyFilters, NameFiltersExplainARefusal)
{
    const TKeyEditState edit;
    EXPECT_EQ(FilterFileNameKey(edit, u'?').message, FileNameMessage);
    EXPECT_EQ(FilterDirectoryKey(edit, u'|').message, DirectoryMessage);
    EXPECT_TRUE(FilterFileNameKey(edit, u'a').message.isEmpty());
    EXPECT_TRUE(FilterIntegerKey(edit, u'a').message.isEmpty()) << "number filters refuse silently";
}
