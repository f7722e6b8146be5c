/*
 * Checks the language-file support: loading numbered strings from an INI-style section into a
 * table, splitting text at delimiters outside quotes, and setting an object's properties from
 * text. The LanguageLoad fixture writes each file into a fresh temporary folder and loads it. The
 * property tests use a small QObject whose properties cover integer, string, string list, double
 * and read-only types. The adapter test installs a global hook and removes it again, so later
 * tests run with the default property handling.
 */
#include "AppErrors.h"
#include "TestSupport.h"
#include "uLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringEncoder>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using testsupport::TempFolder;

// The WriteBom flag makes the encoder put a byte-order mark before the text, so these bytes test
// loading of files that announce their encoding.
QByteArray Encoded(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

class LanguageLoad : public ::testing::Test {
protected:
    // Writes the bytes as English.lng, loads the "Strings" section into a fresh table up to
    // lastEntry, and returns the table by value. A false return is counted as a failure, but the
    // table is still returned so the caller's checks still run.
    TLangStrings Load(const QByteArray &bytes, int lastEntry = 255)
    {
        TLangStrings table;
        EXPECT_TRUE(LoadLanguageStrings(table, lastEntry, fFolder.write("English.lng", bytes),
                                        QStringLiteral("Strings")));
        return table;
    }

    TempFolder fFolder;
};

TEST_F(LanguageLoad, OnlyTheGivenEntryIsSet)
{
    const TLangStrings table = Load("[Strings]\n5=Hello\n");
    // Walks every slot of the table to show that loading sets only the keys the file names and
    // leaves the others empty.
    for (int i = 0; i < LangStringCount; ++i)
        EXPECT_EQ(table[i].toStdString(), i == 5 ? "Hello" : "") << "entry " << i;
}

TEST_F(LanguageLoad, EntriesAboveTheLastAreNotRead)
{
    const QByteArray file = "[Strings]\n3=three\n4=four\n255=last\n256=beyond\n";
    // With 3 as the last entry, key 3 is read and key 4 stays empty even though the file has it.
    TLangStrings table = Load(file, 3);
    EXPECT_EQ(table[3].toStdString(), "three");
    EXPECT_EQ(table[4].toStdString(), "");

    // A last entry beyond the table is held to the table's end.
    table = Load(file, 1000);
    // With 1000 held to the table's end, key 255 is read; key 256 lies past the table and has no
    // slot.
    EXPECT_EQ(table[255].toStdString(), "last");
}

// One row of the value table: a label printed on failure, the raw file bytes, and the text entry 5
// must hold.
struct TValueCase {
    const char *name;
    QByteArray file;
    QString expected; // entry 5
};

TEST_F(LanguageLoad, ValuesFollowTheProfileReaderRules)
{
    // Expected result of the 3000-character value: only the first 2047 characters are kept.
    const QString cut = QString(2047, QLatin1Char('x'));
    // Each row covers one reading rule. "||" becomes CR LF. Section names match in any letter
    // case. Blanks around key and value are dropped unless the value is wrapped in one matching
    // pair of quotes. Only the outer pair is removed and an unmatched quote stays. The first
    // occurrence of a key wins, even when its value is empty. Lines starting with ';' are skipped.
    // Without a byte-order mark, valid UTF-8 is read as UTF-8 and other bytes as Latin-1.
    const TValueCase cases[] = {
        {"line break", "[Strings]\r\n5=a||b\r\n", "a\r\nb"},
        {"section case, blanks round key", "[sTrInGs]\n 5 =x\n", "x"},
        {"blanks dropped", "[Strings]\n5 = \t spaced out \t\n", "spaced out"},
        {"double quotes", "[Strings]\n5=\" kept blank \"\n", " kept blank "},
        {"single quotes", "[Strings]\n5='it''s'\n", "it''s"},
        {"only one pair", "[Strings]\n5=\"\"twice\"\"\n", "\"twice\""},
        {"unmatched quote", "[Strings]\n5=\"open\n", "\"open"},
        {"later equals belong to value", "[Strings]\n5=a=b\n", "a=b"},
        {"first occurrence wins", "[Strings]\n5=first\n5=second\n", "first"},
        {"empty value leaves entry", "[Strings]\n5=\n5=later\n", ""},
        {"other section ignored", "[Other]\n5=no\n[Strings]\n6=x\n", ""},
        {"comment", "[Strings]\n;5=no\n", ""},
        {"cut at 2047", "[Strings]\n5=" + QByteArray(3000, 'x') + "\n", cut},
        {"UTF-8 without mark", "[Strings]\n5=Gr\xC3\xBC\xC3\x9F" "e\n", QStringLiteral("Grüße")},
        {"Latin-1 fallback", "[Strings]\n5=caf\xE9\n", QStringLiteral("café")},
        {"UTF-8 with mark", Encoded(QStringLiteral("[Strings]\n5=Grüße\n"), QStringConverter::Utf8),
         QStringLiteral("Grüße")},
        {"UTF-16 LE with mark", Encoded(QStringLiteral("[Strings]\r\n5=Grüße||Ω\r\n"), QStringConverter::Utf16LE),
         QStringLiteral("Grüße\r\nΩ")},
        {"UTF-16 BE with mark", Encoded(QStringLiteral("[Strings]\r\n5=Ω\r\n"), QStringConverter::Utf16BE),
         QStringLiteral("Ω")},
    };
    // Each row loads a new file through the fixture, so no row sees entries left by another.
    for (const TValueCase &c : cases)
        EXPECT_EQ(Load(c.file)[5].toStdString(), c.expected.toStdString()) << c.name;
}

TEST_F(LanguageLoad, MissingOrUnnamedFileLeavesTableUntouched)
{
    TLangStrings table;
    table[7] = QStringLiteral("kept");
    // A named file that does not exist still counts as a successful load but sets nothing. An
    // empty name returns false. In both cases entry 7 keeps the value set before.
    EXPECT_TRUE(LoadLanguageStrings(table, 255, fFolder.file("absent.lng"), QStringLiteral("Strings")));
    EXPECT_FALSE(LoadLanguageStrings(table, 255, QString(), QStringLiteral("Strings")));
    EXPECT_EQ(table[7].toStdString(), "kept");
}

// A relative name is looked up from the current folder and, when not there, beside the
// executable.
TEST_F(LanguageLoad, RelativeNameFallsBackToProgramFolder)
{
    // A fresh UUID in the folder name keeps the file beside the executable apart from any file
    // already there or left by another run.
    const QString relative = QStringLiteral("LanguageTest_%1/English.lng")
                                 .arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(beside).absolutePath());
    QFile besideFile(beside);
    ASSERT_TRUE(besideFile.open(QIODevice::WriteOnly));
    besideFile.write("[Strings]\n1=beside the program\n");
    besideFile.close();

    const QString previous = QDir::currentPath();
    // The temporary folder becomes the current folder and has no copy yet, so the first load can
    // only find the file beside the program.
    QDir::setCurrent(fFolder.path());
    TLangStrings table;
    LoadLanguageStrings(table, 255, relative, QStringLiteral("Strings"));
    EXPECT_EQ(table[1].toStdString(), "beside the program");

    // Once the same relative path also exists in the current folder, that copy is read instead of
    // the one beside the program.
    fFolder.write(relative, "[Strings]\n1=current folder\n");
    LoadLanguageStrings(table, 255, relative, QStringLiteral("Strings"));
    EXPECT_EQ(table[1].toStdString(), "current folder");

    // Restores the working folder and removes the folder created beside the executable, so neither
    // affects other tests.
    QDir::setCurrent(previous);
    QDir(QFileInfo(beside).absolutePath()).removeRecursively();
}

struct TSplitCase {
    QString text;
    QString delimiter;
    QString quotes;
    QStringList expected;
};

// Backslash is the escape in every row. It drops itself and keeps the next character literally, so
// a doubled backslash yields one, "\T" yields "T" and a trailing backslash vanishes. Empty text
// gives a single empty piece. A quoted piece keeps delimiters and loses its quotes, and with no
// quote characters given, quotes are plain text. For "||" in "one||two|three|||four" the earliest
// match is cut, so "|||" leaves "|four". In the last row, quote marks inside a piece neither
// protect the '.' nor are removed.
TEST(LanguageSplitQuoted, CutsAtDelimitersOutsideQuotes)
{
    const QChar escape = QLatin1Char('\\');
    const TSplitCase cases[] = {
        {"", "=", "", {""}},
        {"a=b=c", "=", "", {"a", "b", "c"}},
        {"a==", "=", "", {"a", "", ""}},
        {"C:\\\\Temp=C:\\Temp", "=", "", {"C:\\Temp", "C:Temp"}},
        {"a\\=b=c", "=", "", {"a=b", "c"}},
        {"end\\", "=", "", {"end"}},
        {"\"a.b\".c", ".", "\"", {"a.b", "c"}},
        {"\"a\\\"b\".c", ".", "\"", {"a\"b", "c"}},
        {"\"a=b\"=c", "=", "", {"\"a", "b\"", "c"}},
        {"one||two|three|||four", "||", "", {"one", "two|three", "|four"}},
        {"x\\||y||z", "||", "", {"x||y", "z"}},
        {"a\u201Cb.c\u201Dd", ".", "\u201C\u201D", {"a\u201Cb", "c\u201Dd"}},
    };
    for (const TSplitCase &c : cases) {
        // Starting the list with a stray item shows that SplitQuoted replaces the list's contents
        // rather than appending to them.
        QStringList pieces{"left over"};
        SplitQuoted(c.text, c.delimiter, pieces, escape, c.quotes);
        EXPECT_EQ(pieces, c.expected)
            << c.text.toStdString() << " gave [" << pieces.join(QLatin1Char('|')).toStdString() << "]";
    }
}

// Sample object whose MEMBER properties bind straight to the public fields, so tests can check
// them after setting by name. fixed has no setter.
class TSample : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count MEMBER fCount)
    Q_PROPERTY(QString title MEMBER fTitle)
    Q_PROPERTY(QString toolTip MEMBER fToolTip)
    Q_PROPERTY(QStringList lines MEMBER fLines)
    Q_PROPERTY(double ratio MEMBER fRatio)
    Q_PROPERTY(QString fixed READ fixed CONSTANT)
public:
    QString fixed() const { return QStringLiteral("fixed"); }

    int fCount = 1;
    QString fTitle;
    QString fToolTip;
    QStringList fLines;
    double fRatio = 0.5;
};

struct TPropertyCase {
    const char *propertyName;
    QString text;
    const char *readBack;
    QVariant expected;
};

TEST(LanguageSetPropertyText, ConvertsTextByPropertyType)
{
    // Property names match in any letter case, and "Caption" and "Hint" reach title and toolTip.
    // Integers are parsed with surrounding blanks allowed. "||" becomes a newline in a string, and
    // list text is split at "||" outside quotes. The double ratio keeps its default 0.5, and the
    // read-only fixed keeps "fixed". The dynamic property note, set to "old" beforehand, is
    // replaced. An unknown name creates no property.
    const TPropertyCase cases[] = {
        {"Count", "42", "count", 42},
        {"COUNT", " -7 ", "count", -7},
        {"Caption", "a||b", "title", "a\nb"},
        {"tItLe", "direct", "title", "direct"},
        {"Hint", "tip", "toolTip", "tip"},
        {"Lines", "one||\"two||three\"||four\\||five", "lines", QStringList{"one", "two||three", "four||five"}},
        {"Ratio", "2.5", "ratio", 0.5},
        {"Fixed", "changed", "fixed", "fixed"},
        {"Note", "new", "note", "new"},
        {"Missing", "x", "missing", QVariant()},
    };
    for (const TPropertyCase &c : cases) {
        // A new sample per row, so no row sees a value set by an earlier one.
        TSample sample;
        sample.setProperty("note", QStringLiteral("old"));
        SetPropertyText(&sample, QString::fromLatin1(c.propertyName), c.text);
        const QVariant actual = sample.property(c.readBack);
        EXPECT_EQ(actual, c.expected) << c.propertyName << " gave " << actual.toString().toStdString();
    }
}

TEST(LanguageSetPropertyText, NonIntegerForIntegerRaises)
{
    TSample sample;
    // "12a" is not a whole integer, so SetPropertyText raises and the count keeps its default of
    // 1. With no object nothing is parsed and nothing is raised.
    EXPECT_THROW(SetPropertyText(&sample, QStringLiteral("count"), QStringLiteral("12a")), EAppError);
    EXPECT_EQ(sample.fCount, 1);
    EXPECT_NO_THROW(SetPropertyText(nullptr, QStringLiteral("count"), QStringLiteral("12a")));
}

TEST(LanguageSetPropertyText, InstalledAdapterGoesFirst)
{
    // The adapter returns true only for "Caption", after writing a marked value to toolTip. For
    // every other name it returns false, so the default handling runs.
    SetTranslationAdapter([](QObject *component, const QString &name, const QString &text) {
        if (name != QLatin1String("Caption"))
            return false;
        component->setProperty("toolTip", QStringLiteral("adapter:") + text);
        return true;
    });
    TSample sample;
    SetPropertyText(&sample, QStringLiteral("Caption"), QStringLiteral("x"));
    SetPropertyText(&sample, QStringLiteral("Count"), QStringLiteral("3"));
    // The adapter is global state, so it is cleared before the checks and later tests get the
    // default handling.
    SetTranslationAdapter({});

    EXPECT_EQ(sample.fToolTip.toStdString(), "adapter:x");
    // The adapter claimed "Caption", so the default route that would set title never ran.
    EXPECT_EQ(sample.fTitle.toStdString(), "");
    EXPECT_EQ(sample.fCount, 3);
}

} // namespace

#include "LanguageTest.moc"
