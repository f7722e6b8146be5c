#include "AppUtils.h"

#include "uPrompts.h"

#include "AppErrors.h"
#include "TessalyVersion.h"
#include "uLangIds.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

const QChar kSeparator = QDir::separator();

// The position just behind the last path delimiter; the name part of a path starts there.
qsizetype NameStart(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/') || c == kSeparator || c == QLatin1Char(':'))
            return i + 1;
    }
    return 0;
}

// The extension of the name part, from its last dot with the dot included; empty without a dot.
QString ExtractFileExtension(const QString &path)
{
    const qsizetype start = NameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= start ? path.mid(dot) : QString();
}

bool HasListedExtension(const QString &path, QLatin1String list)
{
    const QString extension = ExtractFileExtension(path).toLower();
    // A plain substring search, so the beginning of a listed extension passes too.
    return !extension.isEmpty() && QString(list).contains(extension);
}

// The value of a 32-bit integer text in the loose old sense (leading blanks, an optional minus,
// then digits only), or 0 when the text is anything else.
qint64 ToInt32Def(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const bool negative = i < text.size() && text.at(i) == QLatin1Char('-');
    if (negative)
        ++i;
    if (i == text.size())
        return 0;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0))
            return 0;
    }
    return negative ? -magnitude : magnitude;
}

bool IsOwnerWritable(const QFileInfo &entry)
{
    return entry.permissions().testFlag(QFileDevice::WriteOwner);
}

// Removes the link itself, never what it points to (a folder link on Windows needs rmdir).
bool RemoveLink(const QString &path)
{
    return QFile::remove(path) || QDir().rmdir(path);
}

// A file the owner may not write is refused, so that a read-only file stops the delete on
// every platform alike.
bool DeleteEntry(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath();
    if (entry.isSymLink())
        return RemoveLink(path);
    if (entry.isDir())
        return DeleteFolder(path);
    return IsOwnerWritable(entry) && QFile::remove(path);
}

bool CopyEntry(const QFileInfo &entry, const QString &destination)
{
    const QString target = destination + entry.fileName();
    const QFileInfo existing(target);
    if (entry.isDir()) {
        if (existing.isDir())
            DeleteFolder(target);
        return CopyFolder(entry.absoluteFilePath(), target);
    }
    // A file that cannot be removed here makes the copy below fail, which reports it.
    if (existing.exists() || existing.isSymLink())
        QFile::remove(target);
    return QFile::copy(entry.absoluteFilePath(), target);
}

QString Unquoted(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

bool IsWebTarget(const QString &target)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("mailto"), QStringLiteral("file")};
    return schemes.contains(QUrl(target).scheme().toLower());
}

} // namespace

QString GetSpecialFolder(QStandardPaths::StandardLocation location)
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(location));
}

QString GetDocumentsFolder()
{
    return AddTrailingBackslash(GetSpecialFolder(QStandardPaths::DocumentsLocation));
}

QString GetUserDataFolder()
{
    return GetDocumentsFolder() + QDir::toNativeSeparators(QStringLiteral("zenvo/Tessaly/"));
}

QString GetTempFolder()
{
    return AddTrailingBackslash(QDir::toNativeSeparators(QDir::tempPath()));
}

QString GetExeFolder()
{
    return AddTrailingBackslash(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString AddTrailingBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(kSeparator))
        return path;
    return path + kSeparator;
}

QString ExtractFileTitle(const QString &path)
{
    const QString name = path.mid(NameStart(path));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

QString StripFileNameChars(const QString &text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!forbidden.contains(c))
            result += c;
    }
    return result;
}

bool IsValidPathText(const QString &text)
{
    // Tools get their arguments as UTF-8, so letters of any script are fine; control
    // characters (C0, DEL and C1) are not.
    static const QString forbidden = QStringLiteral("\"*<>?|");
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || forbidden.contains(c))
            return false;
    }
    return true;
}

bool IsImageFile(const QString &path)
{
    return HasListedExtension(path, QLatin1String(
        ".jpg|.jpeg|.jpe|.jif|.gif|.png|.tif|.tiff|.fax|.g3n|.bmp|.ico|.pcx|.dib|.rle"));
}

bool IsWebImageFile(const QString &path)
{
    return HasListedExtension(path, QLatin1String(".jpg|.gif|.png|.jpeg"));
}

bool IsSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

QString PatternsInEveryCase(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions) {
        const QString lower = extension.toLower();
        for (const QString &spelling : {lower, lower.toUpper(), lower.left(1).toUpper() + lower.mid(1)})
            if (!patterns.contains(QStringLiteral("*.") + spelling))
                patterns << QStringLiteral("*.") + spelling;
    }
    return patterns.join(QLatin1Char(' '));
}

// Merges the source into the destination at the top level; a sub-folder present on both sides
// is replaced whole. Version-control folders are left behind; links to folders are not
// followed, so a link loop cannot make the copy endless; pipes, sockets, devices and broken
// links are not files to copy and are passed over.
bool CopyFolder(const QString &source, const QString &destination)
{
    if (destination.isEmpty())
        return false;
    const QString target = AddTrailingBackslash(destination);
    QDir().mkpath(target);
    if (source.isEmpty())
        return true;
    const QDir dir(AddTrailingBackslash(source));
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String(".svn") || (entry.isSymLink() && entry.isDir()))
            continue;
        if (!CopyEntry(entry, target))
            return false;
    }
    return true;
}

bool DeleteFolder(const QString &folder)
{
    // An empty path would mean the working folder; never delete that by accident.
    if (folder.isEmpty())
        return false;
    const QFileInfo self(QDir::cleanPath(folder));
    if (self.isSymLink())
        return RemoveLink(self.absoluteFilePath());
    const QDir dir(AddTrailingBackslash(folder));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!DeleteEntry(entry))
            return false;
    }
    return QDir().rmdir(dir.absolutePath());
}

void SplitText(const QString &text, const QString &delimiter, QStringList *list)
{
    if (!list || text.isEmpty())
        return;
    if (delimiter.isEmpty()) {
        list->append(text);
        return;
    }
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, from)) {
        list->append(text.mid(from, at - from));
        from = at + delimiter.size();
    }
    list->append(text.mid(from));
}

bool IsDecimalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.indexOf(QLatin1Char('-')) > 0)
        return false;
    int dots = 0;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c != QLatin1Char('-') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return dots <= 1;
}

double ParseDecimalText(const QString &text)
{
    if (!IsDecimalText(text))
        return 0;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return double(ToInt32Def(text));
    const QString fraction = text.mid(dot + 1, 9);
    double result = std::abs(double(ToInt32Def(text.left(dot))));
    result += double(ToInt32Def(fraction)) / std::pow(10.0, double(fraction.size()));
    return text.contains(QLatin1Char('-')) ? -result : result;
}

QString FloatToFixedText(double value, int width, int decimals)
{
    // QString::number always writes a dot, so the locale never needs touching.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        text = QStringLiteral("0.00");
    const bool hadDot = text.contains(QLatin1Char('.'));
    if (hadDot && decimals < 1)
        text.truncate(text.indexOf(QLatin1Char('.')));
    if (!hadDot && decimals > 0)
        text += QLatin1Char('.');
    if (decimals > 0) {
        text += QStringLiteral("0000000000");
        text.truncate(text.indexOf(QLatin1Char('.')) + 1 + decimals);
    }
    while (text.size() < width)
        text.prepend(QLatin1Char('0'));
    return text;
}

int CompareNaturalOrder(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i, startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            QStringView numberA = QStringView(a).mid(startA, i - startA);
            QStringView numberB = QStringView(b).mid(startB, j - startB);
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.mid(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB); order != 0)
                return order;
            continue;
        }
        if (const int order = QString::compare(QString(a[i]), QString(b[j]), Qt::CaseInsensitive); order != 0)
            return order;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}


namespace {

// Without a desktop opener nothing would happen at all; the person gets the place to copy.
void OpenOrTell(const QUrl &url)
{
    if (!Prompts().openUrl(url))
        Prompts().ask(LangFormat(lang::lsNothingOpens, {url.isLocalFile() ? url.toLocalFile() : url.toString()}), pbOk,
                      TPromptIcon::warning);
}

} // namespace

void ShellOpen(const QString &target, const QString &parameters)
{
    if (target.isEmpty()) {
        const QString folder = Unquoted(parameters);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            OpenOrTell(QUrl::fromLocalFile(folder));
        return;
    }
    if (IsWebTarget(target)) {
        OpenOrTell(QUrl(target));
        return;
    }
    const QString path = QDir::isRelativePath(target) ? GetExeFolder() + target : target;
    OpenOrTell(QUrl::fromLocalFile(path));
}

void CheckSystemCall(bool result)
{
    if (!result)
        throw EAppError(qt_error_string());
}

TExeVersion GetExeVersion()
{
    return {TESSALY_VERSION_MAJOR, TESSALY_VERSION_MINOR, TESSALY_VERSION_PATCH, TESSALY_VERSION_BUILD,
            TESSALY_PRERELEASE != 0};
}

QString GetVersionText()
{
    const TExeVersion version = GetExeVersion();
    return QString::asprintf("%d.%d.%d ", version.major, version.minor, version.release)
           + (version.preRelease ? QStringLiteral("Beta") : QString());
}
