#pragma once

// The folder chooser shared by the picture intake and the SDK dialog, and the hook that puts a
// key filter (uKeyFilters.h) on an edit.

#include "uKeyFilters.h"

#include <QString>

class QLineEdit;

// The folder chosen by the latest SelectFolder call (empty after a cancelled one); the next
// call starts there. Lives for the process and is not saved.
extern QString LastSelectedFolder;

// Asks for a folder through Prompts(), starting at LastSelectedFolder (or at `root` when there
// is none). True with the chosen folder in `folder` (no trailing separator unless it is a
// root); false with `folder` empty when cancelled, or when a `root` is given and the choice
// lies outside it. LastSelectedFolder becomes `folder` in every case.
bool SelectFolder(const QString &caption, const QString &root, QString &folder);

// Filters the characters typed into `edit` through `filter`, replacing a filter attached
// before; nullptr removes it. A refused character is dropped after its message, if any, is
// shown through Prompts(). Return, Escape and Tab always reach the dialog; cursor and Delete
// keys are not characters and pass.
void AttachKeyFilter(QLineEdit *edit, TKeyFilter filter);
