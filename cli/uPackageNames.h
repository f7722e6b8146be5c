#pragma once

// Package names on the command line: one whole name given with --package, or a default made
// from the book's name that stays the same for the same book.

#include <QString>
#include <optional>

struct TPackageParts {
    QString prefix; // everything before the last dot
    QString name;   // the last part
};

// Splits "com.example.album" at its last dot; nothing when there is no dot or a side is empty.
std::optional<TPackageParts> SplitPackage(const QString &package);

// The book's letters and digits in lower case, spelt in ASCII: accents dropped, a few Latin
// letters and the Cyrillic and Greek alphabets transliterated ("Ünïcödé Bücher" gives
// "unicodebucher"). A name with nothing to spell gives "book" and a number made from the name;
// one that would begin with a digit gets "book" in front.
QString DefaultPackageName(const QString &appName);
