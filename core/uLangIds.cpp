/*
 * Holds the registry of every place an entry of the language table is read, plus the two readers
 * LangText and LangFormat. LangText checks an id against LangStringCount and returns the entry, or
 * an empty string. LangFormat reads through LangText and expands %s, %d and %% from a QVariantList
 * in a single left-to-right pass, taking the arguments strictly in order. The registry is built
 * once, on the first call of LangUses. Neither reader consults it, so the argument letters it
 * lists are never matched against an entry's placeholders here.
 */
#include "uLangIds.h"

#include "uLanguage.h"

using namespace lang;

namespace {

// Short aliases for the use kinds, so that each row of the registry below fits on one line; they
// are local to this file and add no new kinds.
constexpr auto luMessage = TLangUseKind::luMessage;
constexpr auto luFormatted = TLangUseKind::luFormatted;
constexpr auto luDocumentPath = TLangUseKind::luDocumentPath;
constexpr auto luShellTarget = TLangUseKind::luShellTarget;

// Turns one %d argument into text. A value that QVariant can convert to a 64-bit integer is
// printed in decimal, so an int 42 gives "42". A value it cannot convert, such as the text "n/a",
// falls back to its own text rather than printing 0.
QString FormatInteger(const QVariant &value)
{
    // `ok` records whether the conversion succeeded; without it, a failed conversion could not be
    // told apart from a real 0.
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // An invalid QVariant fails the conversion and its toString is empty, so a missing value
    // prints nothing.
    return ok ? QString::number(number) : value.toString();
}

} // namespace

// Returns one vector shared for the whole run; the reference stays valid because the vector is a
// function-local static.
const std::vector<TLangUse> &LangUses()
{
    // Initialised on the first call only, which C++ guarantees even when several threads make that
    // call at once; later calls return the same object without rebuilding it. The rows are not
    // strictly sorted by id (lsWrongStorePassword, 174, recurs after 187), so a lookup by id has
    // to scan the whole vector rather than search it by halves.
    static const std::vector<TLangUse> uses = {
        {lsNoKeyStoreLocation, "", luMessage, "publish wizard, existing key store: no location"},
        {lsNoKeyStoreLocation, "", luMessage, "publish wizard, new key store: no location"},
        {lsKeyStoreMissing, "", luMessage, "publish wizard: the key store file does not exist"},
        {lsKeyStoreExists, "", luMessage, "publish wizard: the new key store file exists already"},
        {lsNoPassword, "", luMessage, "publish wizard, existing key store: no password"},
        {lsNoPassword, "", luMessage, "publish wizard, new key store: no password"},
        {lsPasswordTooShort, "", luMessage, "publish wizard: new password shorter than 6"},
        {lsPasswordMismatch, "", luMessage, "publish wizard: password and confirmation differ"},
        {lsNoKeyPassword, "", luMessage, "publish wizard: no key password"},
        {lsNoDestination, "", luMessage, "publish wizard: no destination file"},
        {lsDestinationExists, "s", luFormatted, "publish wizard: destination already exists"},
        {lsNoValidity, "", luMessage, "publish wizard: no validity"},
        {lsValidityTooShort, "", luMessage, "publish wizard: validity below 25 years"},
        {lsNoOwnerField, "", luMessage, "publish wizard: all owner fields empty"},
        {lsNoKeyChosen, "", luMessage, "publish wizard: no key chosen"},
        {lsPublishCaption, "s", luFormatted, "publish wizard: window caption"},
        {lsBuildTemplateInvalid, "", luMessage, "build: template code file missing or damaged"},
        {lsPublishSuccess, "s", luFormatted, "publish wizard: success line"},
        {lsPublishOpenFolder, "s", luFormatted, "publish wizard: open-folder link"},
        {lsDocPublishing, "", luDocumentPath, "publish wizard: how to publish an app"},
        {lsDocTesting, "", luDocumentPath, "publish wizard: how to test an app on a device"},
        {lsJavaRuntimeNeeded, "", luMessage, "publish wizard: Java runtime cannot run key tool"},
        {lsJavaRuntimeAdvice, "", luShellTarget, "publish wizard: how to get a Java runtime"},
        {lsDocHelp, "", luDocumentPath, "main window: Help command"},
        {lsDocBuilding, "", luDocumentPath, "publish wizard: how to build"},
        {lsNoAdmobPublishId, "", luMessage, "publish wizard: no AdMob publisher id"},
        {lsBuildManifestFailed, "", luMessage, "build: manifest cannot be copied or patched"},
        {lsNoVersionName, "", luMessage, "publish wizard: no version name"},
        {lsBlanksNotAllowed, "", luMessage, "publish wizard: blank in the package prefix"},
        {lsBlanksNotAllowed, "", luMessage, "publish wizard: blank in the package name"},
        {lsPackagePrefixForm, "", luMessage, "identity checks: a part of the package prefix breaks Android's rule"},
        {lsNoPackagePrefix, "", luMessage, "publish wizard: no package prefix"},
        {lsBuildFileMissing, "s", luFormatted, "build: a picture does not exist"},
        {lsBuildFileMissing, "s", luFormatted, "build: the icon does not exist"},
        {lsSaveBeforeOpen, "s", luFormatted, "main window: save changes before Load or Import"},
        {lsSaveBeforeClose, "s", luFormatted, "main window: save changes before New project"},
        {lsSaveBeforeClose, "s", luFormatted, "main window: save changes before closing"},
        {lsExportDone, "s", luFormatted, "export project: finished"},
        {lsExportArchiveExists, "s", luFormatted, "export project: the archive exists"},
        {lsProjectFileExists, "s", luFormatted, "save project as: the file exists"},
        {lsStatusPictureCount, "d", luFormatted, "status line: number of pictures"},
        {lsStatusSelectedCount, "d", luFormatted, "status line: number of selected pictures"},
        {lsStatusSelectedPicture, "s", luFormatted, "status line: the one selected picture"},
        {lsApplicationNameNoun, "", luMessage, "rename application: noun of the input dialog"},
        {lsNoApplicationName, "", luMessage, "publish wizard: no application name"},
        {lsNoPackageName, "", luMessage, "publish wizard: no package name"},
        {lsImportFolderExists, "s", luFormatted, "import project: the unpack folder exists"},
        {lsImportDone, "s", luFormatted, "import project: archive unpacked"},
        {lsPackageNameStartsWithDigit, "", luMessage, "publish wizard: name starts with a digit"},
        {lsBuildConvertFailed, "ssd", luFormatted, "build: a picture cannot be converted"},
        {lsRemoveSelected, "", luMessage, "picture strip: remove the selected pictures?"},
        {lsRemoveAll, "", luMessage, "picture strip: remove all pictures?"},
        {lsSignAlignFailed, "ss", luFormatted, "signing: the aligner did not succeed"},
        {lsBuildCopyResourcesFailed, "", luMessage, "build: template cannot be copied"},
        {lsPictureProgress, "dd", luFormatted, "picture strip: progress while adding pictures"},
        {lsPictureProgress, "dd", luFormatted, "load project: progress while loading pictures"},
        {lsBuildThumbnailFailed, "s", luFormatted, "build: a thumbnail cannot be made"},
        {lsProgressAddingContent, "", luMessage, "build progress: adding the pictures"},
        {lsProgressContentDone, "", luMessage, "build progress: pictures added"},
        {lsProgressPacking, "", luMessage, "build progress: packing"},
        {lsProgressSigning, "s", luFormatted, "build progress: signing with the key store"},
        {lsProgressSigningWait, "", luMessage, "build progress: signing and aligning"},
        // Entry 105 is also the progress text, so the notice has an entry of its own.
        {lsDestinationInvalidChars, "", luMessage,
         "publish wizard: characters not allowed in destination"},
        // Entry 106 is also the thumbnail failure, so the progress message has its own.
        {lsProgressManifestDone, "", luMessage, "build progress: manifest ready"},
        {lsPackageNameRule, "", luMessage, "identity checks: package name breaks Android's rule"},
        {lsBuildNotAPicture, "ss", luFormatted, "build: a picture or the icon cannot be decoded"},
        {lsBuildPictureTooLarge, "sddd", luFormatted, "build and picture reader: over the pixel ceiling"},
        {lsBuildWriteFailed, "ss", luFormatted, "build: a converted picture cannot be written"},
        {lsSignFailed, "s", luFormatted, "signing: the signer failed or did not confirm"},
        {lsManifestToolFailed, "", luMessage, "build: the manifest tool failed"},
        {lsBuildCancelled, "", luMessage, "build job: cancelled"},
        {lsDestinationIsInput, "ss", luFormatted, "build: the destination is one of its inputs"},
        {lsWorkFolderUnusable, "ss", luFormatted, "build: the private work folder is unsafe"},
        {lsToolTimedOut, "sd", luFormatted, "process runner: a tool ran past its time-out"},
        {lsSingleInstanceUnchecked, "s", luFormatted, "start-up: the single-instance lock failed"},
        {lsKeyToolCreateFailed, "", luMessage, "key store job: creating the store failed"},
        {lsKeyToolReadFailed, "", luMessage, "key store job: the store cannot be read"},
        {lsNotAProjectFile, "ss", luFormatted, "load project: no config or images element"},
        {lsArchiveEntryOutside, "ss", luFormatted, "import project: an entry points outside the folder"},
        {lsArchiveEntryLink, "ss", luFormatted, "import project: an entry is a link or special file"},
        {lsArchiveDamaged, "ss", luFormatted, "import project: not a zip archive, or damaged"},
        {lsArchiveTooLarge, "sd", luFormatted, "import project: unpacked size over the ceiling"},
        {lsArchiveNoProject, "s", luFormatted, "import project: the archive holds no project file"},
        {lsArchiveWriteFailed, "ss", luFormatted, "export project: the archive cannot be written"},
        {lsArchiveUnpackFailed, "ss", luFormatted, "import project: an entry cannot be written"},
        {lsStripCannotShow, "", luMessage, "picture strip: mark of a picture that cannot be shown"},
        {lsSdkAlignerFound, "", luMessage, "Android SDK dialog: the folder holds the aligner"},
        {lsSdkAlignerMissing, "", luMessage, "Android SDK dialog: no aligner in the folder"},
        {lsNotAFullPath, "", luMessage, "publish wizard: a key store location is not a full path"},
        {lsNotAFullPath, "", luMessage, "publish wizard: the destination is not a full file path"},
        {lsCheckingKeyStore, "", luMessage, "publish wizard: while the key store is checked"},
        {lsCreatingKeyStore, "", luMessage, "publish wizard: while the key store is created"},
        {lsBuildStarting, "", luMessage, "publish wizard: the build has started"},
        {lsKeyNotInStore, "sss", luFormatted, "command-line build: --alias names no key of the store"},
        {lsKeyStoreSeveralKeys, "ss", luFormatted, "command-line build: no alias given, several keys"},
        {lsKeyStoreNoKeys, "s", luFormatted, "command-line build: the store holds no key"},
        {lsPicturesUnusable, "s", luFormatted, "command-line build: pictures missing or unreadable"},
        {lsNoPicturesFound, "s", luFormatted, "command-line build: a folder or project without pictures"},
        {lsFilesSkipped, "ds", luFormatted, "command-line build: a folder's files that are not pictures"},
        {lsKeyStoreMade, "ssds", luFormatted, "command-line build: a new key store was made"},
        {lsNewKeyStoreExists, "s", luFormatted, "command-line build: --new-keystore names an existing file"},
        {lsNoKeyStoreAt, "s", luFormatted, "command-line build: the key store does not exist"},
        {lsDestinationNewer, "sdsd", luFormatted, "command-line build: the destination has a higher version code"},
        {lsWrongKeyPassword, "s", luFormatted, "command-line build: the key's password is wrong"},
        {lsKeyStoreUnreadable, "ss", luFormatted, "command-line build: the key store cannot be opened"},
        {lsKeyStoreNotMade, "ss", luFormatted, "command-line build: the new key store cannot be made"},
        {lsSigningKeyUsed, "ss", luFormatted, "command-line build: which key signs, when none was named"},
        {lsWrongStorePassword, "s", luFormatted, "command-line build: the key store's password is wrong"},
        {lsNotAKeyStore, "s", luFormatted, "key store check: the file is no key store, or a damaged one"},
        {lsNoKeyStoreFile, "s", luFormatted, "key store check: the store file is gone"},
        {lsWrongStorePassword, "s", luFormatted, "key store check: the store password is wrong"},
        {lsKeyNotInStore, "sss", luFormatted, "key store check: no private key of that alias"},
        {lsKeyStoreNoKeys, "s", luFormatted, "key store check: the store holds no private key"},
        {lsWrongKeyPassword, "s", luFormatted, "key store check: the key password is wrong"},
        {lsBuildDiskFull, "s", luFormatted, "build: a write failed for lack of space"},
        {lsPictureCutShort, "s", luFormatted, "build: a picture's file ends before the picture"},
        {lsVersionCodeOutOfRange, "sd", luFormatted, "build: the version code is not one Android takes"},
        {lsBookHasNoPictures, "", luMessage, "build: no picture to put into the book"},
        {lsBundleNotMade, "ss", luFormatted, "app bundle: the built book cannot be converted"},
        {lsBundleTooLarge, "ss", luFormatted, "app bundle: the pictures pass the store's limit"},
        {lsProgressBundle, "", luMessage, "app bundle: progress while the bundle is made and signed"},
        {lsBundleBusy, "s", luFormatted, "app bundle: another build is making the same bundle"},
        {lsStripEmptyHint, "", luMessage, "picture strip: what to do first, while it is empty"},
        {lsStripFileMissing, "", luMessage, "picture strip: mark of a picture whose file is gone"},
        {lsPictureFileMissing, "s", luFormatted, "picture strip and preview: a picture's file is gone"},
        {lsDontSave, "", luMessage, "message boxes: the button that goes on without saving"},
        {lsWizardPicturesUnusable, "s", luFormatted, "publish wizard: pictures or icon missing or unreadable"},
        {lsBookMade, "ssd", luFormatted, "publish wizard, last page: the file, its size and its pictures"},
        {lsBookTooLargeForStore, "", luMessage, "publish wizard, last page: a book over 100 MB"},
        {lsTooManyPictures, "ddd", luFormatted, "build: more pictures than an app package holds files"},
        {lsDestinationNotAFile, "s", luFormatted, "build: the destination is a pipe or a device"},
        {lsNameHiddenCharacters, "", luMessage, "identity checks: controls or direction marks in the app name"},
        {lsVersionNameHiddenCharacters, "", luMessage, "identity checks: controls in the version name, or too long"},
        {lsNameTooLong, "", luMessage, "identity checks: app name too long"},
        {lsDestinationNameTooLong, "", luMessage, "identity checks: destination file name too long"},
        {lsFileIsSpecial, "s", luFormatted, "XML files: a pipe or a device named as the file"},
        {lsFileNotOurs, "ss", luFormatted, "XML files: nesting, attributes or elements past any file of ours"},
        {lsEarlierIconReplaced, "s", luFormatted, "project load and command-line build: a stored icon gone or the old default"},
        {lsArchiveWouldBeTooLarge, "sd", luFormatted, "export: the pictures pass what an import unpacks"},
        {lsNothingOpens, "s", luFormatted, "opening a folder, page or link: no program opens it"},
        {lsAboutProgram, "", luMessage, "About: what the program does"},
        {lsFileCannotOpen, "ss", luFormatted, "XML files: the file cannot be opened"},
        {lsFileNotXml, "sdds", luFormatted, "XML files: the file is not well-formed"},
        {lsFileCannotSave, "ss", luFormatted, "XML files: the file cannot be saved"},
        {lsSettingsNotMovedAside, "ss", luFormatted, "start: a damaged settings file that cannot be moved aside"},
        {lsSettingsSetAside, "ss", luFormatted, "start: a damaged settings file, moved aside"},
        {lsRecentProjectGone, "s", luFormatted, "recent projects: the chosen project is gone"},
        {lsDestinationNotAnApp, "s", luFormatted, "publish wizard: the destination is a file but not an app"},
        {lsImportPicturesOutside, "sds", luFormatted, "import project: pictures outside the archive's folder"},
        {lsSizeEstimating, "", luMessage, "publish wizard: the size estimate is being made"},
        {lsSizeEstimate, "s", luFormatted, "publish wizard and --check: the book's size, about"},
        {lsSizeOverApkLimit, "s", luFormatted, "publish wizard and --check: an APK past the store's limit"},
        {lsSizeOverBundleLimit, "s", luFormatted, "publish wizard and --check: a bundle past the store's limit"},
        {lsKeepJpegSwitch, "", luMessage, "publish wizard: the one-click switch to keep JPEG photos"},
        {lsAdsUnavailable, "", luMessage, "publish wizard: beside the disabled ads choice"},
        {lsAdsUnavailable, "", luMessage, "command-line builder: --ads refused"},
        {lsAdsUnavailable, "", luMessage, "build: a book with ads asked for"},
        {lsAdsAskedBuildsPlain, "", luMessage, "publish wizard: the settings ask for a book with ads"},
        {lsSdkNotNeeded, "", luMessage, "Android SDK dialog: the program needs no SDK"},
        {lsBuildCancelling, "", luMessage, "publish wizard and command-line build: a cancel asked for, not yet done"},
    };
    // Returning a reference avoids copying the whole table on every call.
    return uses;
}

// Reads one entry unformatted, so a "%s" or "%%" in it comes back exactly as stored.
QString LangText(int id)
{
    // Both bounds are checked because callers pass plain ints: -1, or LangStringCount itself,
    // gives an empty string instead of a read outside the table.
    if (id < 0 || id >= LangStringCount)
        return {};
    // The cast to size_t comes after the range check, so only ids from 0 to LangStringCount - 1
    // reach it and none can wrap to a huge index.
    return LangStrings[static_cast<size_t>(id)];
}

// Expands the entry in one pass. Worked example: for the pattern "%d of %d" with args {3, 10}, the
// first "%d" takes 3 and the second takes 10, giving "3 of 10". With args {3} alone the result is
// "3 of ".
QString LangFormat(int id, const QVariantList &args)
{
    // An id outside the table gives an empty pattern, so the loop never runs and the result is
    // empty whatever `args` holds.
    const QString pattern = LangText(id);
    QString result;
    // A capacity hint only: the result often has about the pattern's length, and it grows as
    // needed when arguments are longer than their placeholders.
    result.reserve(pattern.size());
    // Index of the next unused argument. It only ever advances, so arguments are matched to
    // placeholders by position alone, and a placeholder's letter never selects a different
    // argument.
    qsizetype next = 0;
    // `i` is also advanced inside the body when a sequence is recognised, so each loop step
    // consumes either one character or a two-character sequence.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The character after `c`, or a null QChar when `c` is the last one, so a "%" that ends
        // the pattern never reads past its end.
        const QChar kind = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        // Everything except a "%" followed by s, d or % is copied as it stands. "%x" therefore
        // passes through: this step copies the "%" and the next iteration copies the "x".
        if (c != u'%' || (kind != u's' && kind != u'd' && kind != u'%')) {
            result += c;
            continue;
        }
        // Skips the letter after the "%". In "%%d" the second "%" is consumed as an escape and the
        // "d" is then copied as text, so the result is "%d" rather than a placeholder.
        ++i;
        // An escaped percent consumes no argument.
        if (kind == u'%') {
            result += u'%';
        } else if (next < args.size()) {
            const QVariant &value = args[next++];
            // %d goes through FormatInteger and %s through toString. An integer given for %s still
            // prints, so 7 becomes "7", and a non-numeric text given for %d prints its own text.
            result += kind == u'd' ? FormatInteger(value) : value.toString();
        }
    }
    // For the pattern "100%% of %s" with args {"pictures"}, the result is "100% of pictures".
    return result;
}
