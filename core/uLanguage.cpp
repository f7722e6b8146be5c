/*
 * Loads translated text from two kinds of files. The numbered message table comes from one section
 * of an INI-style file, decoded by its byte-order mark or else by the locale encoding. Window
 * translations come from per-window files of "Component.Property=value" lines in the Language
 * folder beside the executable. Each translation line is cut with SplitQuoted, its component is
 * looked up among the window's descendants, and the value goes to SetPropertyText. SetPropertyText
 * first offers the value to the installed adapter, then writes a matching Qt property through the
 * meta-object system.
 */
#include "uLanguage.h"

#include "AppErrors.h"
#include "AppUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

// LoadLanguageStrings only overwrites entries the file gives a non-empty value for, so the other
// entries keep their earlier text.
TLangStrings LangStrings;

namespace {

// ProfileValue keeps at most this many characters, so a 3000-character value keeps its first 2047.
constexpr qsizetype MaxProfileValueLength = 2047;

// A function-local static exists before any caller, whatever order static objects in other files
// start in; an empty std::function means no adapter is installed.
TTranslationAdapter &InstalledAdapter()
{
    static TTranslationAdapter adapter;
    return adapter;
}

// A missing or unopenable file gives an empty array, which later reads as a section with no keys
// rather than as an error.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A byte-order mark names the encoding (the decoder drops it); without one `fallback` applies.
QStringConverter::Encoding EncodingOf(const QByteArray &bytes, QStringConverter::Encoding fallback)
{
    return QStringConverter::encodingForData(bytes).value_or(fallback);
}

// Language files without a byte-order mark are in the locale's 8-bit encoding; bytes that are
// not valid there are most likely an older Latin-1 file.
QString DecodeProfileText(const QByteArray &bytes)
{
    QStringDecoder decoder(EncodingOf(bytes, QStringConverter::System));
    const QString text = decoder(bytes);
    // On any decoding error the whole array is decoded again as Latin-1, which accepts every byte.
    return decoder.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList SplitLines(const QString &text)
{
    // "\r\n" is tried first so that a Windows line end counts as one break, not two with an empty
    // line between them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

// The keys of one section (case-folded) with their trimmed values. The first occurrence of a
// key wins, also across repeated sections of the same name.
QHash<QString, QString> ReadProfileSection(const QString &text, const QString &section)
{
    QHash<QString, QString> values;
    bool inSection = false;
    for (const QString &rawLine : SplitLines(text)) {
        const QString line = rawLine.trimmed();
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        // Any header line switches inSection, so reading stops at the next section with a
        // different name; text after the ']' is ignored.
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            inSection = line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines outside the section, comments starting with ';' and lines without '=' are skipped;
        // "=x" gives an empty key.
        if (!inSection || line.startsWith(QLatin1Char(';')) || equals < 0)
            continue;
        // Case folding does not change the numeric keys that LoadLanguageStrings looks up, such as
        // "12".
        const QString key = line.left(equals).trimmed().toCaseFolded();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

// One pair of enclosing quotes is dropped and the value limited to what the profile reader's
// buffer holds.
QString ProfileValue(QString value)
{
    // Quotes are removed only when both ends carry the same quote character, so "a' and a lone "
    // are kept as they are.
    const bool quoted = value.size() >= 2 && value.back() == value.front()
                        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
    if (quoted)
        value = value.mid(1, value.size() - 2);
    return value.left(MaxProfileValueLength);
}

// A relative name is tried from the current folder first, then beside the executable.
QString LocateProfile(const QString &fileName)
{
    // An absolute path is returned unchanged even when it does not exist; ReadBytes then reads it
    // as empty.
    if (QFileInfo::exists(fileName) || QDir::isAbsolutePath(fileName))
        return fileName;
    return GetExeFolder() + fileName;
}

// Translation files use the names "Caption", "Hint" and "Text" for what Qt calls by other names;
// the Qt names are tried in order.
QStringList QtPropertyNames(const QString &name)
{
    // ResolveProperty takes the first of these that the object has; any other name, such as
    // "Enabled", is passed on as it stands and matched without regard to case.
    if (name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("title"), QStringLiteral("text"), QStringLiteral("windowTitle")};
    if (name.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("toolTip")};
    if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("text"), QStringLiteral("plainText")};
    return {name};
}

// The property's name in the object's own spelling, together with the type id that AssignText
// switches on.
struct TPropertyRef {
    QByteArray name;
    int typeId = QMetaType::UnknownType; // unknown for kinds that translation leaves alone
};

// Writable static properties are searched first. Enum and flag properties get UnknownType, so
// AssignText leaves them alone. Dynamic properties come next, typed by their current value.
std::optional<TPropertyRef> FindProperty(const QObject *component, const QString &name)
{
    const QMetaObject *meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) != 0)
            continue;
        const bool enumLike = property.isEnumType() || property.isFlagType();
        return TPropertyRef{property.name(), enumLike ? int(QMetaType::UnknownType) : property.metaType().id()};
    }
    const QList<QByteArray> dynamicNames = component->dynamicPropertyNames();
    for (const QByteArray &dynamicName : dynamicNames)
        if (name.compare(QString::fromUtf8(dynamicName), Qt::CaseInsensitive) == 0)
            return TPropertyRef{dynamicName, component->property(dynamicName).metaType().id()};
    return std::nullopt;
}

std::optional<TPropertyRef> ResolveProperty(const QObject *component, const QString &propertyName)
{
    const QStringList candidates = QtPropertyNames(propertyName);
    for (const QString &candidate : candidates)
        if (auto property = FindProperty(component, candidate))
            return property;
    return std::nullopt;
}

void AssignText(QObject *component, const TPropertyRef &property, const QString &text)
{
    // Only int, QString and QStringList properties take the text; every other type leaves the
    // property unchanged and raises nothing.
    switch (property.typeId) {
    case QMetaType::Int: {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw EAppError(QStringLiteral("The translation gives \"%1\" to %2.%3, which must be a whole "
                                           "number. Correct that line of the window's translation file.")
                                .arg(text, component->objectName(), QString::fromUtf8(property.name)));
        component->setProperty(property.name.constData(), value);
        break;
    }
    case QMetaType::QString:
        // Qt breaks lines in widget texts at a line feed alone.
        component->setProperty(property.name.constData(),
                               QString(text).replace(QLatin1String("||"), QLatin1String("\n")));
        break;
    case QMetaType::QStringList: {
        QStringList lines;
        // "||" separates items, and double quotes keep it literal: a||"b||c" gives a and b||c.
        SplitQuoted(text, QStringLiteral("||"), lines, QLatin1Char('\\'), QStringLiteral("\""));
        component->setProperty(property.name.constData(), lines);
        break;
    }
    default:
        break;
    }
}

QString UnitName(const QObject *window)
{
    const QString declared = window->property("unitName").toString();
    // An empty or absent unitName property falls back to the class name.
    return declared.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : declared;
}

// The window itself answers to an empty name and to its own name.
QObject *FindComponent(QObject *window, const QString &name)
{
    if (name.isEmpty() || name.compare(window->objectName(), Qt::CaseInsensitive) == 0)
        return window;
    // findChildren searches all descendants, not only direct children; when several share a name,
    // the first one in the returned list is used.
    const QList<QObject *> children = window->findChildren<QObject *>();
    const auto found = std::find_if(children.begin(), children.end(), [&name](const QObject *child) {
        return child->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == children.end() ? nullptr : *found;
}

void ApplyTranslationLine(QObject *window, const QString &line)
{
    QStringList pieces;
    // Cutting at every '=' splits a value that contains '=', so the pieces after the first are
    // joined again below; a line without '=' gives one piece and is ignored.
    SplitQuoted(line, QStringLiteral("="), pieces, QLatin1Char('\\'), {});
    if (pieces.size() < 2)
        return;
    const QString name = pieces.takeFirst().trimmed();
    const QString value = pieces.join(QLatin1Char('='));

    QStringList nameParts;
    // Double quotes keep dots inside a name together. Any count of parts other than two, such as
    // "Caption" alone, applies the whole name to the window itself.
    SplitQuoted(name, QStringLiteral("."), nameParts, QLatin1Char('\\'), QStringLiteral("\""));
    if (nameParts.size() != 2) {
        SetPropertyText(window, name, value);
        return;
    }
    QObject *target = FindComponent(window, nameParts[0].trimmed());
    const QString propertyName = nameParts[1].trimmed();
    // An unknown component or an empty property name drops the line silently.
    if (target && !propertyName.isEmpty())
        SetPropertyText(target, propertyName, value);
}

} // namespace

bool LoadLanguageStrings(TLangStrings &table, int lastEntry, const QString &fileName, const QString &section)
{
    if (fileName.isEmpty())
        return false;
    const QHash<QString, QString> values =
        ReadProfileSection(DecodeProfileText(ReadBytes(LocateProfile(fileName))), section);
    // lastEntry is clamped to the table, so 500 fills entries 0..319 and a negative value fills
    // none.
    const int last = std::min(lastEntry, LangStringCount - 1);
    for (int i = 0; i <= last; ++i) {
        const QString value = ProfileValue(values.value(QString::number(i)));
        if (!value.isEmpty())
            table[std::size_t(i)] = QString(value).replace(QLatin1String("||"), QLatin1String("\r\n"));
    }
    return true;
}

// Walks the text once. The escape character adds the next character literally and is dropped when
// it comes last; a quote character toggles quoting and is itself dropped. The delimiter is matched
// as a whole string only outside quotes. The final piece is always appended, so empty text gives
// one empty piece and "a=" gives "a" and "".
void SplitQuoted(const QString &text, const QString &delimiter, QStringList &list, QChar escape,
                 const QString &quotes)
{
    list.clear();
    QString piece;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == escape) {
            if (++i < text.size())
                piece += text[i];
        } else if (c.unicode() <= 0xFF && quotes.contains(c)) {
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            piece += c;
        } else if (!delimiter.isEmpty() && QStringView(text).sliced(i).startsWith(delimiter)) {
            list.append(piece);
            piece.clear();
            // Skips the rest of the delimiter; the loop's ++i then steps past its last character.
            i += delimiter.size() - 1;
        } else {
            piece += c;
        }
    }
    list.append(piece);
}

void SetPropertyText(QObject *component, const QString &propertyName, const QString &text)
{
    if (!component)
        return;
    const TTranslationAdapter &adapter = InstalledAdapter();
    // When the adapter returns true nothing else happens; otherwise the text falls through to the
    // generic property assignment.
    if (adapter && adapter(component, propertyName, text))
        return;
    if (const auto property = ResolveProperty(component, propertyName))
        AssignText(component, *property, text);
}

bool TranslateForm(QObject *window, const QString &fileName)
{
    if (!window)
        return true;
    const QString name = fileName.isEmpty() ? UnitName(window) + QStringLiteral(".lng") : fileName;
    // A unitName of "Main" with no fileName gives Language/Main.lng under the executable's folder.
    const QString path = GetExeFolder() + QStringLiteral("Language/") + name;
    if (!QFileInfo::exists(path))
        return true;
    const QByteArray bytes = ReadBytes(path);
    // Without a byte-order mark, translation files are read as UTF-16 little-endian, unlike the
    // locale fallback used for the message table.
    QStringDecoder decoder(EncodingOf(bytes, QStringConverter::Utf16LE));
    const QStringList lines = SplitLines(decoder(bytes));
    // Lines apply in file order, so a later line for the same property wins; an integer error
    // throws and skips the remaining lines.
    for (const QString &line : lines)
        ApplyTranslationLine(window, line);
    return true;
}

void SetTranslationAdapter(TTranslationAdapter adapter)
{
    // Passing an empty function removes the adapter.
    InstalledAdapter() = std::move(adapter);
}
