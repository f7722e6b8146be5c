#pragma once

// The checks a book's identity must pass before a build, in the order they are reported.
// Shared by the publish wizard's hint line and the command-line builder.

#include "uBook.h"
#include "uPackageNames.h"
#include "uPrompts.h"

#include <QString>

bool StartsWithDigit(const QString &text);
// Every dot-separated part of the prefix follows Android's rule for a part.
bool IsValidPackagePrefix(const QString &text);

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

// The language entry of the first failing check, or 0 when every check passes. The window and
// the command line take the same package names: Android's.
int FirstFailingCheck(const TBook &book);

// The question before a build replaces the existing file `destination`. A file that is no app (a
// project from elsewhere can name any file) is called so, and No is the default.
struct TReplaceQuestion {
    QString text;
    TPromptButtons buttons;
};
TReplaceQuestion ReplaceDestinationQuestion(const QString &destination);
