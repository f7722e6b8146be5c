#pragma once

// File, folder, text and number utilities shared by every module. Stateless free functions;
// failures are reported by a Boolean result, except CheckSystemCall, which raises EAppError.

#include <QString>
#include <QStringList>
#include <QStandardPaths>

// Folders of the system and of the program. Folder paths end with the native separator.
QString GetSpecialFolder(QStandardPaths::StandardLocation location); // no trailing separator
QString GetDocumentsFolder();
QString GetUserDataFolder();   // documents folder + "zenvo/Tessaly/"; not created here
QString GetTempFolder();
QString GetExeFolder();        // the folder of the running executable, with trailing separator
QString AddTrailingBackslash(const QString &path); // appends the native separator

// File names and paths.
QString ExtractFileTitle(const QString &path);
QString StripFileNameChars(const QString &text);
bool IsValidPathText(const QString &text);
bool IsImageFile(const QString &path);
bool IsWebImageFile(const QString &path);
// Something other than a regular file or a folder is there (a pipe, a device, a socket): opening
// it may wait for ever or read without end, so every input is looked at with this first.
bool IsSpecialFile(const QString &path);
// File-dialog patterns for the extensions as cameras and other systems spell them: each in lower
// case, upper case and capitalised ("*.jpg *.JPG *.Jpg"), since dialogs match names by case.
QString PatternsInEveryCase(const QStringList &extensions);

// Folder trees.
bool CopyFolder(const QString &source, const QString &destination);
bool DeleteFolder(const QString &folder);

// Text and numbers. Decimal texts always use a dot, whatever the locale.
void SplitText(const QString &text, const QString &delimiter, QStringList *list);
bool IsDecimalText(const QString &text);
double ParseDecimalText(const QString &text);
QString FloatToFixedText(double value, int width, int decimals);
// Orders names as a person reads them: runs of digits as numbers ("page 2" before "page 10"),
// letters without regard to case; the locale's collation has no numeric mode under C.
int CompareNaturalOrder(const QString &a, const QString &b);

// Shell, errors and version.
// Opens a folder, page or link through the prompts; when nothing opens it, tells the person
// where it is, to copy.
void ShellOpen(const QString &target, const QString &parameters = {});
void CheckSystemCall(bool result);

struct TExeVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    bool preRelease = false;
};
TExeVersion GetExeVersion();
QString GetVersionText();
