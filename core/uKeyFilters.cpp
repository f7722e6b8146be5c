/*
 * Implements each key filter as a call to one of two helpers with a fixed character set: NumberKey
 * accepts Backspace, the given sign characters and digits, and NameKey refuses the given
 * characters with the given message and accepts everything else.
 */
#include "uKeyFilters.h"

namespace {

// Backspace arrives as character code 8 and has to pass every number filter so that typed digits
// can still be erased.
constexpr QChar Backspace(8);

TKeyVerdict NumberKey(const TKeyEditState &edit, QChar key, QLatin1String signs)
{
    if (key == Backspace || signs.contains(key))
        return {true, {}};
    // A "0" is refused only at caret 0 with nothing selected; with caret 0 and selectionLength 2
    // the "0" replaces the selection and is accepted, and a "0" typed after a "-" sits at caret 1
    // and is accepted.
    const bool leadingZero = key == u'0' && edit.caret == 0 && edit.selectionLength == 0;
    return {key >= u'0' && key <= u'9' && !leadingZero, {}};
}

TKeyVerdict NameKey(QChar key, QLatin1String refused, const QString &message)
{
    if (refused.contains(key))
        return {false, message};
    return {true, {}};
}

} // namespace

TKeyVerdict FilterIntegerKey(const TKeyEditState &edit, QChar key)
{
    return NumberKey(edit, key, QLatin1String("-."));
}

TKeyVerdict FilterFloatKey(const TKeyEditState &edit, QChar key)
{
    return NumberKey(edit, key, QLatin1String(",-."));
}

TKeyVerdict FilterPositiveNumberKey(const TKeyEditState &edit, QChar key)
{
    return NumberKey(edit, key, QLatin1String("."));
}

TKeyVerdict FilterFileNameKey(const TKeyEditState &, QChar key)
{
    return NameKey(key, QLatin1String("\\/:*?\"<>|"),
                   QStringLiteral("A file name cannot contain any of the following characters \\,/,:,*,?,\",<,>,|!"));
}

TKeyVerdict FilterDirectoryKey(const TKeyEditState &, QChar key)
{
#ifdef Q_OS_WIN
    // A colon belongs only after the drive letter, which the file dialog puts there.
    return NameKey(key, QLatin1String(":*?\"<>|"),
                   QStringLiteral("A Directory cannot contain any of the following characters :,*,?,\",<,>,|!"));
#else
    // Here ":" is an ordinary file-name character.
    return NameKey(key, QLatin1String("*?\"<>|"),
                   QStringLiteral("A Directory cannot contain any of the following characters *,?,\",<,>,|!"));
#endif
}
