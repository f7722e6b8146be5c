/*
 * Checks the shipped English language file against the program's registry of uses (LangUses) and
 * against the program's sources. SetUpTestSuite reads the file once into static bytes and a map
 * from entry number to text, for all fixture tests. Those tests check encoding, an exact match
 * between used and present entries, that each registered constant is read somewhere, that there
 * are no literal sentences in three sources, placeholders per use, and referenced documents and
 * their links. The LangFileFormat tests put patterns into the last table slot through
 * TScratchEntry to drive LangFormat and LangText.
 */
#include "uLangIds.h"
#include "uLanguage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <set>

// Keeps the shipped language file and the program's uses of it in step. The file is read here
// with a reader of its own, so a fault in the program's loader cannot hide a fault in the file.

namespace {

// The macro must expand to a string literal, since it is joined to "/" by literal concatenation.
const QString SourceDir = QStringLiteral(TESSALY_SOURCE_DIR "/");

struct TLangFile {
    std::map<int, QString> entries;
    QStringList problems; // lines of the Strings section that are not a clean "N=text"
};

// Removes one pair of matching quotes, double or single: 'x' gives x, but a value starting with '
// and ending with " is kept as is, and so is a lone quote.
QString DropEnclosingQuotes(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Blank lines and ';' comments are skipped, and a '[' line switches section. Only lines in
// [Strings], in any letter case, are parsed. A line is a problem if it has no '=', if its key is
// not a plain decimal from 0 below LangStringCount, or if the key repeats. The QString::number
// round trip rejects keys such as "007" or "+7". The first of duplicate keys is kept.
TLangFile ReadLangFile(const QByteArray &bytes)
{
    TLangFile file;
    bool inStrings = false;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty() || text.startsWith(u';'))
            continue;
        if (text.startsWith(u'[')) {
            inStrings = text.compare(u"[Strings]", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inStrings)
            continue;
        const qsizetype equals = text.indexOf(u'=');
        const QString key = text.left(equals).trimmed();
        bool ok = false;
        const int id = key.toInt(&ok);
        if (equals < 0 || !ok || QString::number(id) != key || id < 0 || id >= LangStringCount ||
            file.entries.count(id) != 0) {
            file.problems << text;
            continue;
        }
        file.entries[id] = DropEnclosingQuotes(text.mid(equals + 1).trimmed());
    }
    return file;
}

// The placeholders of a pattern in order: 's' and 'd'; a '%' that starts neither them nor
// "%%" shows as '?', so a stray percent sign fails the comparison too.
std::string Placeholders(const QString &pattern)
{
    std::string kinds;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'%')
            continue;
        const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        if (next == u's' || next == u'd')
            kinds += char(next.unicode());
        else if (next != u'%')
            kinds += '?';
        // The character after '%' is always consumed, so "%%d" yields nothing instead of a d. A
        // '%' at the very end sees an empty QChar and yields '?', as in "50%".
        ++i;
    }
    return kinds;
}

class LangFile : public testing::Test {
protected:
    // Runs once for the whole suite; the static inline members below keep the bytes and the parsed
    // entries for every test.
    static void SetUpTestSuite()
    {
        QFile file(SourceDir + "Language/English.lng");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        fBytes = file.readAll();
        fFile = ReadLangFile(fBytes);
    }

    // A missing entry reads as empty text, the same as an entry with no text.
    static QString Text(int id)
    {
        const auto found = fFile.entries.find(id);
        return found == fFile.entries.end() ? QString() : found->second;
    }

    static inline QByteArray fBytes;
    static inline TLangFile fFile;
};

TEST_F(LangFile, IsPlainAsciiWithCleanEntries)
{
    EXPECT_FALSE(fBytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    for (qsizetype i = 0; i < fBytes.size(); ++i) {
        // ASSERT stops at the first non-ASCII byte and reports its offset, instead of one failure
        // per byte.
        ASSERT_LT(static_cast<unsigned char>(fBytes[i]), 0x80) << "non-ASCII byte at " << i;
    }
    EXPECT_TRUE(fFile.problems.isEmpty()) << fFile.problems.join("\n").toStdString();
}

TEST_F(LangFile, HoldsExactlyTheUsedEntries)
{
    std::set<int> used;
    for (const TLangUse &use : LangUses()) {
        used.insert(use.id);
        EXPECT_FALSE(Text(use.id).isEmpty()) << "entry " << use.id << " (" << use.where << ")";
    }
    for (const auto &[id, text] : fFile.entries)
        EXPECT_TRUE(used.count(id)) << "entry " << id << " has no use: " << text.toStdString();
}

// The program's sources, without the registry itself: the libraries and programs that show text.
QString ProgramSources()
{
    QString all;
    // Only these folders, and only their top-level .cpp and .h files; a file that cannot be opened
    // is skipped.
    for (const char *folder : {"app", "cli", "core", "dialogs", "project", "publish", "tools"}) {
        const QDir dir(SourceDir + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
            if (name.startsWith(QLatin1String("uLangIds.")))
                continue;
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
    }
    return all;
}

// A registered entry that no code reads is a message nobody can see; the registry names every read.
TEST_F(LangFile, EveryRegisteredEntryIsReadSomewhere)
{
    QFile header(SourceDir + "core/uLangIds.h");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    // The constants are also counted, so a header that no longer fits the pattern fails the check
    // for more than 100 instead of passing with nothing found.
    static const QRegularExpression constant(QStringLiteral("constexpr int (ls\\w+) = \\d+;"));
    const QString sources = ProgramSources();
    int names = 0;
    for (const QRegularExpressionMatch &match : constant.globalMatch(QString::fromUtf8(header.readAll()))) {
        ++names;
        // Word boundaries keep a name such as lsFoo from matching inside lsFooBar.
        const QRegularExpression read(QStringLiteral("\\b%1\\b").arg(match.captured(1)));
        EXPECT_TRUE(read.match(sources).hasMatch()) << match.captured(1).toStdString() << " is read nowhere";
    }
    EXPECT_GT(names, 100);
}

// Sentences shown to a person come from the language file; a sentence written into these files'
// code would escape translation and the checks above.
TEST_F(LangFile, NoSentenceIsWrittenIntoTheCode)
{
    // A sentence here is a QStringLiteral that starts with a capitalised word, has at least two
    // spaces and ends in . ! or ?. "Disk is full." matches; "Open file" does not.
    static const QRegularExpression sentence(QStringLiteral("QStringLiteral\\(\\s*\"([A-Z][a-z]+ [^\"]* [^\"]*[.!?])\"\\)"));
    for (const char *path : {"app/uMain.cpp", "core/uUserConfig.cpp", "core/uXmlHelper.cpp"}) {
        QFile file(SourceDir + QLatin1String(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        for (const QRegularExpressionMatch &match : sentence.globalMatch(QString::fromUtf8(file.readAll())))
            ADD_FAILURE() << path << ": " << match.captured(1).toStdString();
    }
}

TEST_F(LangFile, PlaceholdersMatchEveryUse)
{
    for (const TLangUse &use : LangUses()) {
        SCOPED_TRACE(testing::Message() << "entry " << use.id << " (" << use.where << ")");
        const QString text = Text(use.id);
        // Formatted uses must list the same kinds in order, so "Zoom %d%%" must be declared as
        // "d". Other uses may hold no '%' at all and must declare no arguments.
        if (use.kind == TLangUseKind::luFormatted) {
            EXPECT_EQ(Placeholders(text), use.arguments) << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(u'%')) << text.toStdString();
            EXPECT_STREQ(use.arguments, "");
        }
    }
}

TEST_F(LangFile, DocumentsExistBesideTheProgram)
{
    // Captures relative href targets up to a quote or '#'. Targets containing ':', such as web
    // addresses, never match.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)[\"#]"));
    for (const TLangUse &use : LangUses()) {
        if (use.kind != TLangUseKind::luDocumentPath && use.kind != TLangUseKind::luShellTarget)
            continue;
        const QString path = Text(use.id);
        SCOPED_TRACE(testing::Message() << "entry " << use.id << ": " << path.toStdString());
        if (use.kind == TLangUseKind::luShellTarget && path.contains(u':'))
            continue; // a web address
        // Documents are looked up under the source tree, so the path must be relative, use forward
        // slashes and take no ".." step.
        ASSERT_TRUE(QDir::isRelativePath(path));
        EXPECT_FALSE(path.contains(u'\\') || path.contains(u"..")) << "plain forward-slash path";
        QFile document(SourceDir + path);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(document.readAll());
        const QString folder = QFileInfo(document).absolutePath() + "/";
        for (const QRegularExpressionMatch &match : link.globalMatch(html)) {
            EXPECT_TRUE(QFileInfo::exists(folder + match.captured(1)))
                << "broken link " << match.captured(1).toStdString();
        }
    }
}

// Puts a pattern into an entry the program does not use, and restores the entry afterwards.
class TScratchEntry {
public:
    // The constructor and destructor write LangStrings directly; the destructor puts the saved
    // text back even when a check fails.
    static constexpr int Id = LangStringCount - 1;
    explicit TScratchEntry(const QString &pattern) : fSaved(LangStrings[Id])
    {
        LangStrings[Id] = pattern;
    }
    ~TScratchEntry() { LangStrings[Id] = fSaved; }

private:
    QString fSaved;
};

TEST(LangFileFormat, FillsPlaceholdersAndNeverFails)
{
    struct TCase {
        const char *pattern;
        QVariantList args;
        const char *expected;
    };
    // Missing arguments become empty and extra ones are ignored. %d prints any value as given,
    // even the text "many". %% becomes one percent sign. A '%' followed by anything else, or at
    // the end, stays as written.
    const TCase cases[] = {
        {"Loading picture %d of %d...", {3, 7}, "Loading picture 3 of 7..."},
        {"%s||%s", {"C:/a.png", "zipalign said no"}, "C:/a.png||zipalign said no"},
        {"Zoom %d%%", {100}, "Zoom 100%"},
        {"Open %s now", {}, "Open  now"},
        {"%s and %s", {"one"}, "one and "},
        {"only %s", {"one", "two"}, "only one"},
        {"error %d", {qint64(-5)}, "error -5"},
        {"count %d", {QStringLiteral("12")}, "count 12"},
        {"count %d", {QStringLiteral("many")}, "count many"},
        {"text %s", {42}, "text 42"},
        {"kept %x and 50% and %", {"unused"}, "kept %x and 50% and %"},
        {"", {"a"}, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        TScratchEntry entry(QString::fromUtf8(c.pattern));
        EXPECT_EQ(LangFormat(TScratchEntry::Id, c.args), QString::fromUtf8(c.expected));
    }
}

TEST(LangFileFormat, OutsideTheTableIsEmpty)
{
    // Ids below 0 or from LangStringCount on give empty text rather than failing.
    EXPECT_TRUE(LangText(-1).isEmpty());
    EXPECT_TRUE(LangText(LangStringCount).isEmpty());
    EXPECT_TRUE(LangFormat(LangStringCount, {1, 2}).isEmpty());
    // LangText returns the pattern untouched, placeholder included.
    TScratchEntry entry(QStringLiteral("as it stands %d"));
    EXPECT_EQ(LangText(TScratchEntry::Id), QStringLiteral("as it stands %d"));
}

} // namespace
