#pragma once

// Package names: Android's rule for them, which the window and the command line share; a whole
// name split into its prefix and last part; and the default made from the book's name, the same
// for the same book.

#include <QString>
#include <optional>

struct TPackageParts {
    QString prefix; // everything before the last dot
    QString name;   // the last part
};

// Android's rule for one part of a package name: an ASCII letter followed by ASCII letters,
// digits or "_".
bool IsPackagePart(const QString &part);
// Android's rule for a whole package name: two or more dot-separated parts, each of them a
// package part; at most 127 characters, what the manifest tool takes.
bool IsValidAndroidPackage(const QString &fullName);

// Splits "com.example.album" at its last dot; nothing when there is no dot or a side is empty.
std::optional<TPackageParts> SplitPackage(const QString &package);

// The book's letters and digits in lower case, spelt in ASCII: accents dropped, a few Latin
// letters and the Cyrillic and Greek alphabets transliterated ("Ünïcödé Bücher" gives
// "unicodebucher"). A name with nothing to spell gives "book" and a number made from the name;
// one that would begin with a digit gets "book" in front.
QString DefaultPackageName(const QString &appName);
