#pragma once

// The numbered message table (LangStrings) and the translation of windows from per-window
// files. Works on QObject and Qt's property system only; widget-specific captions and lists
// are handled by an adapter that the widget layer installs (SetTranslationAdapter).

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QObject;

constexpr int LangStringCount = 320;
using TLangStrings = std::array<QString, LangStringCount>;

// The process-wide table, filled once at start.
extern TLangStrings LangStrings;

// Fills entries 0..lastEntry from section `section` of an INI-style file (see uLanguage.cpp
// for the reading rules). False only when fileName is empty; a missing file reads as empty.
bool LoadLanguageStrings(TLangStrings &table, int lastEntry, const QString &fileName,
                         const QString &section);

// Clears `list` and fills it with the pieces of `text` cut at `delimiter`, honouring the
// escape character and the quote characters.
void SplitQuoted(const QString &text, const QString &delimiter, QStringList &list,
                 QChar escape, const QString &quotes);

// Sets one property of `component` from translation text. Names are matched case-insensitively;
// an unknown name does nothing; an integer property given a non-integer raises EAppError.
// "||" breaks the line of a text property ("\n", Qt's line break) and separates list lines.
void SetPropertyText(QObject *component, const QString &propertyName, const QString &text);

// Applies the translation file Language/<fileName> beside the executable to `window` and the
// objects it owns. An empty fileName means the window's unit name (its "unitName" property,
// else its class name) + ".lng". Always true; a missing file changes nothing.
bool TranslateForm(QObject *window, const QString &fileName = {});

// The widget layer maps translation property names ("Caption", "Hint", "Items", "Lines", "Text")
// onto concrete widgets. It returns true when it handled the assignment.
using TTranslationAdapter =
    std::function<bool(QObject *component, const QString &propertyName, const QString &text)>;
void SetTranslationAdapter(TTranslationAdapter adapter);
