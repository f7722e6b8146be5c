#pragma once

// Names for the entries of LangStrings that the program uses, the registry of every use
// (which arguments each takes), and the two ways to read an entry: as it stands or formatted.

#include <QString>
#include <QVariantList>
#include <vector>

namespace lang {

// Key store pages of the publish wizard: hint line.
constexpr int lsNoKeyStoreLocation = 36;
constexpr int lsKeyStoreMissing = 37;
constexpr int lsKeyStoreExists = 38;
constexpr int lsNoPassword = 39;
constexpr int lsPasswordTooShort = 40;
constexpr int lsPasswordMismatch = 41;
constexpr int lsNoKeyPassword = 42;
constexpr int lsNoValidity = 46;
constexpr int lsValidityTooShort = 47;
constexpr int lsNoOwnerField = 48;
constexpr int lsNoKeyChosen = 49;

// Key store pages: message boxes and the Java runtime advice.
constexpr int lsJavaRuntimeNeeded = 59;
constexpr int lsJavaRuntimeAdvice = 60;     // handed to ShellOpen as it stands

// Application page of the publish wizard: hint line.
constexpr int lsNoDestination = 44;
constexpr int lsDestinationInvalidChars = 112;
constexpr int lsNoAdmobPublishId = 63;
constexpr int lsNoVersionName = 65;
constexpr int lsBlanksNotAllowed = 67;
constexpr int lsPackagePrefixForm = 68;
constexpr int lsNoPackagePrefix = 69;
constexpr int lsNoApplicationName = 90;
constexpr int lsNoPackageName = 91;
constexpr int lsPackageNameStartsWithDigit = 94;

// Publish wizard: caption, overwrite question, result page.
constexpr int lsPublishCaption = 50;     // %s: application name
constexpr int lsDestinationExists = 45;  // %s: destination path
constexpr int lsPublishSuccess = 55;     // %s: file name of the APK
constexpr int lsPublishOpenFolder = 56;  // %s: folder of the APK

// Publish wizard: a location that must be a full path, and what runs meanwhile.
constexpr int lsNotAFullPath = 145;
constexpr int lsCheckingKeyStore = 146;
constexpr int lsCreatingKeyStore = 147;
constexpr int lsBuildStarting = 148;

// Help documents, relative to the program folder.
constexpr int lsDocPublishing = 57;
constexpr int lsDocTesting = 58;
constexpr int lsDocHelp = 61;
constexpr int lsDocBuilding = 62;

// Main window, picture strip and projects.
constexpr int lsSaveBeforeOpen = 72;         // %s: project file name
constexpr int lsSaveBeforeClose = 74;        // %s: project file name
constexpr int lsExportDone = 75;             // %s: archive path
constexpr int lsExportArchiveExists = 76;    // %s: project file written beside the archive
constexpr int lsProjectFileExists = 77;      // %s: chosen path
constexpr int lsStatusPictureCount = 79;     // %d
constexpr int lsStatusSelectedCount = 80;    // %d
constexpr int lsStatusSelectedPicture = 81;  // %s: path of the picture
constexpr int lsApplicationNameNoun = 82;
constexpr int lsImportFolderExists = 92;     // %s: unpack folder
constexpr int lsImportDone = 93;             // %s: unpack folder
constexpr int lsRemoveSelected = 98;
constexpr int lsRemoveAll = 99;
constexpr int lsPictureProgress = 105;       // %d of %d

// Build: errors raised.
constexpr int lsBuildTemplateInvalid = 51;
constexpr int lsBuildManifestFailed = 64;
constexpr int lsBuildFileMissing = 70;         // %s: missing picture or icon
constexpr int lsBuildConvertFailed = 95;       // %s source, %s destination, %d system error
constexpr int lsSignAlignFailed = 102;         // %s archive, %s the aligner's output
constexpr int lsBuildCopyResourcesFailed = 104;
constexpr int lsBuildThumbnailFailed = 106;    // %s: source picture
constexpr int lsPackageNameRule = 114;
constexpr int lsBuildNotAPicture = 115;        // %s picture, %s reason
constexpr int lsBuildPictureTooLarge = 116;    // %s picture, %d width, %d height, %d megapixel ceiling
constexpr int lsBuildWriteFailed = 117;        // %s folder, %s system error text
constexpr int lsSignFailed = 118;              // %s: the signer's reason
constexpr int lsManifestToolFailed = 119;
constexpr int lsBuildCancelled = 120;
constexpr int lsDestinationIsInput = 121;      // %s destination, %s what it also is
constexpr int lsWorkFolderUnusable = 122;      // %s folder, %s reason
constexpr int lsToolTimedOut = 123;            // %s tool, %d seconds
constexpr int lsSingleInstanceUnchecked = 124; // %s reason
constexpr int lsKeyToolCreateFailed = 125;
constexpr int lsKeyToolReadFailed = 126;

// Project files and project archives.
constexpr int lsNotAProjectFile = 127;         // %s file, %s missing element
constexpr int lsArchiveEntryOutside = 128;     // %s archive, %s entry
constexpr int lsArchiveEntryLink = 129;        // %s archive, %s entry
constexpr int lsArchiveDamaged = 130;          // %s archive, %s reason
constexpr int lsArchiveTooLarge = 131;         // %s archive, %d gigabytes
constexpr int lsArchiveNoProject = 132;        // %s archive
constexpr int lsArchiveWriteFailed = 133;      // %s archive, %s reason
constexpr int lsArchiveUnpackFailed = 134;     // %s folder, %s reason

// Picture strip and preview.
constexpr int lsStripCannotShow = 135;

// Android SDK dialog: hint of the path mark.
constexpr int lsSdkAlignerFound = 140;
constexpr int lsSdkAlignerMissing = 141;

// Build: progress messages, in the order they are sent.
constexpr int lsProgressManifestDone = 113;
constexpr int lsProgressAddingContent = 107;
constexpr int lsProgressContentDone = 108;
constexpr int lsProgressPacking = 109;
constexpr int lsProgressSigning = 110;         // %s: key store file
constexpr int lsProgressSigningWait = 111;

// Command-line builder: key stores, pictures and the destination, judged before a build.
constexpr int lsKeyNotInStore = 160;           // %s store, %s alias asked for, %s the store's aliases
constexpr int lsKeyStoreSeveralKeys = 161;     // %s store, %s its aliases
constexpr int lsKeyStoreNoKeys = 162;          // %s store
constexpr int lsPicturesUnusable = 163;        // %s one line per picture and its reason
constexpr int lsNoPicturesFound = 164;         // %s folder or project file
constexpr int lsFilesSkipped = 165;            // %d files, %s folder
constexpr int lsKeyStoreMade = 166;            // %s store, %s alias, %d years, %s last day
constexpr int lsNewKeyStoreExists = 167;       // %s file
constexpr int lsNoKeyStoreAt = 168;            // %s path
constexpr int lsDestinationNewer = 169;        // %s destination, %d its version code, %s package, %d this build's code
constexpr int lsWrongKeyPassword = 170;        // %s alias
constexpr int lsKeyStoreUnreadable = 171;      // %s store, %s the key tool's reason
constexpr int lsKeyStoreNotMade = 172;         // %s store, %s the key tool's reason
constexpr int lsSigningKeyUsed = 173;          // %s alias, %s store
constexpr int lsWrongStorePassword = 174;      // %s store

// Key stores in the publish wizard and the command-line builder: what is wrong with one.
constexpr int lsNotAKeyStore = 186;            // %s file
constexpr int lsNoKeyStoreFile = 187;          // %s path

// A build's faults: a full disk, a picture cut short, values a build must never write.
constexpr int lsBuildDiskFull = 196;           // %s folder
constexpr int lsPictureCutShort = 197;         // %s picture
constexpr int lsVersionCodeOutOfRange = 198;   // %s the value given, %d the highest
constexpr int lsBookHasNoPictures = 199;
constexpr int lsTooManyPictures = 210;         // %d pictures, %d the most without thumbnails, %d with
constexpr int lsDestinationNotAFile = 211;     // %s destination
constexpr int lsNameHiddenCharacters = 212;
constexpr int lsVersionNameHiddenCharacters = 213;
constexpr int lsNameTooLong = 214;
constexpr int lsDestinationNameTooLong = 215;
constexpr int lsFileIsSpecial = 216;           // %s file
constexpr int lsFileNotOurs = 217;             // %s file, %s what is out of bounds

// App bundles.
constexpr int lsBundleNotMade = 200;           // %s the built APK, %s what went wrong
constexpr int lsBundleTooLarge = 201;          // %s megabytes of pictures, %s the store's limit in megabytes
constexpr int lsProgressBundle = 202;
constexpr int lsBundleBusy = 203;              // %s the bundle's destination

// Picture strip and preview: the empty strip, a picture whose file is gone.
constexpr int lsStripEmptyHint = 230;
constexpr int lsStripFileMissing = 231;
constexpr int lsPictureFileMissing = 232;      // %s: the picture's path

// Message boxes: the button that goes on without saving.
constexpr int lsDontSave = 233;

// The publish wizard's check of the pictures when it opens.
constexpr int lsWizardPicturesUnusable = 260;  // %s the faulty files, one a line

// The publish wizard's last page: what was made.
constexpr int lsBookMade = 261;                // %s file, %s size in MB, %d pictures
constexpr int lsBookTooLargeForStore = 262;

// Projects from earlier versions.
constexpr int lsEarlierIconReplaced = 280;     // %s the stored icon path
// Export.
constexpr int lsArchiveWouldBeTooLarge = 281;  // %s archive, %d gigabytes
// Opening folders, pages and links.
constexpr int lsNothingOpens = 282;            // %s the folder, page or link
constexpr int lsAboutProgram = 283;
// Files, settings and the recent list.
constexpr int lsFileCannotOpen = 284;          // %s file, %s reason
constexpr int lsFileNotXml = 285;              // %s file, %d line, %d column, %s parser message
constexpr int lsFileCannotSave = 286;          // %s file, %s reason
constexpr int lsSettingsNotMovedAside = 287;   // %s file, %s reason
constexpr int lsSettingsSetAside = 288;        // %s reason, %s the file kept aside
constexpr int lsRecentProjectGone = 289;       // %s project file
constexpr int lsDestinationNotAnApp = 295;     // %s destination
constexpr int lsImportPicturesOutside = 296;   // %s project file, %d count, %s list
constexpr int lsSizeEstimating = 293;
constexpr int lsSizeEstimate = 294;            // %s megabytes
constexpr int lsSizeOverApkLimit = 297;        // %s megabytes
constexpr int lsSizeOverBundleLimit = 298;     // %s megabytes
constexpr int lsKeepJpegSwitch = 299;

// Say what the program really does: no ads, no Android SDK.
constexpr int lsAdsUnavailable = 300;
constexpr int lsAdsAskedBuildsPlain = 301;
constexpr int lsSdkNotNeeded = 302;
// A build or key store step asked to stop, until it has.
constexpr int lsBuildCancelling = 310;

} // namespace lang

enum class TLangUseKind { luMessage, luFormatted, luDocumentPath, luShellTarget };

// One place where the program reads an entry. `arguments` lists the format arguments in
// order, "s" for a text and "d" for an integer; it is empty unless the use is luFormatted.
struct TLangUse {
    int id;
    const char *arguments;
    TLangUseKind kind;
    const char *where;
};

// Every use, in entry order; an entry read in two places appears twice.
const std::vector<TLangUse> &LangUses();

// The entry as it stands; empty for a number outside the table.
QString LangText(int id);

// The entry filled with `args`: "%s" takes a text, "%d" an integer, "%%" gives "%". A
// placeholder without an argument becomes empty, surplus arguments are ignored, and any
// other "%" sequence is kept as written.
QString LangFormat(int id, const QVariantList &args);
