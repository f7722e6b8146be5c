#pragma once

// The checks a book's identity must pass before a build, in the order they are reported.
// Shared by the publish wizard's hint line and the command-line builder.

#include "uBook.h"
#include "uPrompts.h"

#include <QString>

// The window asks for a package prefix of exactly three parts. The command line takes a whole
// package name and splits it at its last dot, so its prefix may have any number of parts.
enum class TPrefixRule { threeParts, anyLength };

bool IsValidPackagePrefix(const QString &text); // three dot-separated, non-empty parts
bool ContainsDigit(const QString &text);
bool StartsWithDigit(const QString &text);
// Android's rule for a whole package name: two or more dot-separated parts, each an ASCII letter
// followed by ASCII letters, digits or "_"; at most 127 characters, what the manifest tool takes.
bool IsValidAndroidPackage(const QString &fullName);

// Controls, line breaks, text direction marks or a stand-in for invalid UTF-8: nothing a
// phone's launcher should show, and nothing a person typing a name means.
bool HasHiddenCharacters(const QString &text);
// A launcher shows a few words; far longer names would pass a command line's size.
constexpr int MaxAppNameLength = 100;
// The destination's file name, in bytes: disks take 255, and the hidden archive beside the
// destination adds to the name.
constexpr int MaxDestinationNameBytes = 200;

// Android takes version codes from 1 up to this. A smaller ceiling would quietly lower a higher
// code kept from an earlier build, and the phone would refuse the result as a downgrade.
constexpr int MaxVersionCode = 2100000000;

// An app package holds at most 65,535 files. The template's own files, the book's lists and the
// signature take fewer than the allowance; each picture takes one, and its thumbnail another.
constexpr int MaxPackageEntries = 65535;
constexpr int TemplateEntryAllowance = 64;
constexpr int MostPictures(bool thumbnails) { return (MaxPackageEntries - TemplateEntryAllowance) / (thumbnails ? 2 : 1); }
// String 200 when `pictures` are more than a book can hold, else an empty text.
QString TooManyPictures(qsizetype pictures, bool thumbnails);

// The language entry of the first failing check, or 0 when every check passes.
int FirstFailingCheck(const TBook &book, TPrefixRule prefix = TPrefixRule::threeParts);

// The question before a build replaces the existing file `destination`. A file that is no app (a
// project from elsewhere can name any file) is called so, and No is the default.
struct TReplaceQuestion {
    QString text;
    TPromptButtons buttons;
};
TReplaceQuestion ReplaceDestinationQuestion(const QString &destination);
