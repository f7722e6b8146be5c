/*
 * Checks package names against Android's rule and derives a default name from a book's title. The
 * title is decomposed (NFKD) and lower-cased. ASCII letters and digits are kept, combining marks
 * are dropped, and other letters are looked up in a transliteration table built on first use;
 * letters missing from it vanish. The result depends on the title alone.
 */
#include "uPackageNames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Long enough to tell books apart, short enough to leave room for any prefix within the 127
// characters a package name may have.
constexpr qsizetype MaxDefaultNameLength = 40;

// Lower-case letters that no decomposition turns into ASCII.
const QHash<char16_t, QString> &Spellings()
{
    // Letters and spellings are paired by position; a "-" spelling maps its letter to nothing.
    // Only lower-case letters are listed because the input is lower-cased before lookup.
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> spell;
        const struct {
            const char16_t *letters;
            const char *ascii; // one space-separated spelling per letter
        } groups[] = {
            {u"ßæœøłđðþı", "ss ae oe o l d d th i"},
            // Cyrillic: Russian, then the Ukrainian, Belarusian and Serbian letters.
            {u"абвгдежзийклмнопрстуфхцчшщъыьэюя",
             "a b v g d e zh z i i k l m n o p r s t u f kh ts ch sh shch - y - e yu ya"},
            {u"ієїґўђјљњћџ", "i ye i g u dj j lj nj c dz"},
            // Greek.
            {u"αβγδεζηθικλμνξοπρσςτυφχψω", "a v g d e z i th i k l m n x o p r s s t y f ch ps o"},
        };
        for (const auto &group : groups) {
            const QStringList spellings = QString::fromLatin1(group.ascii).split(QLatin1Char(' '));
            const QString letters = QString::fromUtf16(group.letters);
            for (qsizetype i = 0; i < letters.size() && i < spellings.size(); ++i)
                spell.insert(letters[i].unicode(), spellings[i] == QLatin1String("-") ? QString() : spellings[i]);
        }
        return spell;
    }();
    return table;
}

bool IsMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

bool IsPackagePart(const QString &part)
{
    // The pattern is anchored, so the whole part must match: "a_1" passes, while "1abc" and "a-b"
    // fail.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]*")));
    return rule.match(part).hasMatch();
}

bool IsValidAndroidPackage(const QString &fullName)
{
    constexpr qsizetype MaxLength = 127; // the resource table's name field, less its terminating 0
    const QStringList parts = fullName.split(QLatin1Char('.'));
    // "com..x" yields an empty part and "com" only one part, and both fail.
    return fullName.size() <= MaxLength && parts.size() >= 2 && std::all_of(parts.cbegin(), parts.cend(), IsPackagePart);
}

std::optional<TPackageParts> SplitPackage(const QString &package)
{
    const qsizetype dot = package.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0, no dot (-1) or a trailing dot yields nothing, so ".x" and "x." are
    // rejected.
    if (dot <= 0 || dot == package.size() - 1)
        return std::nullopt;
    return TPackageParts{package.left(dot), package.mid(dot + 1)};
}

QString DefaultPackageName(const QString &appName)
{
    QString name;
    // NFKD turns "é" into "e" plus a combining mark, which IsMark then drops.
    for (QChar c : appName.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (!IsMark(c))
            name += Spellings().value(c.unicode());
    }
    name.truncate(MaxDefaultNameLength);
    if (name.isEmpty()) {
        // When nothing survives, the first 8 hex digits of the SHA-256 of the UTF-8 title give a
        // suffix that stays the same for the same title.
        const QByteArray digest = QCryptographicHash::hash(appName.toUtf8(), QCryptographicHash::Sha256);
        return QStringLiteral("book") + QString::fromLatin1(digest.toHex().left(8));
    }
    if (name.front().isDigit())
        name.prepend(QStringLiteral("book"));
    return name;
}
