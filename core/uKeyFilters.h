#pragma once

// Key filters: whether a character typed into an edit may reach its text, decided from the
// edit's state alone. The widget layer asks one for every typed character and drops refused
// ones; control characters (Backspace 8, Ctrl+V 22, ...) come here too, as editing keys.
// Text pasted through an edit's context menu is not filtered.

#include <QChar>
#include <QString>

struct TKeyEditState {
    QString text;
    int caret = 0;
    int selectionStart = 0; // equals caret when nothing is selected
    int selectionLength = 0;
};

struct TKeyVerdict {
    bool accepted = true;
    QString message; // for a refused character: shown first (error box, OK); empty: refused silently
};

using TKeyFilter = TKeyVerdict (*)(const TKeyEditState &edit, QChar key);

// Backspace and the characters of a number; every other character, Ctrl combinations
// included, is refused. With the caret at the start and nothing selected, "0" is refused too,
// so no leading zero can be typed.
TKeyVerdict FilterIntegerKey(const TKeyEditState &edit, QChar key);        // "-", ".", 0-9
TKeyVerdict FilterFloatKey(const TKeyEditState &edit, QChar key);          // ",", "-", ".", 0-9
TKeyVerdict FilterPositiveNumberKey(const TKeyEditState &edit, QChar key); // ".", 0-9

// Every character except \ / : * ? " < > |, which are refused with a message.
TKeyVerdict FilterFileNameKey(const TKeyEditState &edit, QChar key);

// Every character except those a path may not hold (see IsValidPathText): * ? " < > |, and on
// Windows ":" as well; refused ones with a message. Control characters pass, as editing keys.
TKeyVerdict FilterDirectoryKey(const TKeyEditState &edit, QChar key);
