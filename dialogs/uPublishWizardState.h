#pragma once

// The publish wizard's rules as plain functions of the values on its pages: which buttons and
// fields are enabled, and which hint the hint line shows. No widgets here; the window reads its
// pages into a TWizardState and shows what comes back.

#include "uBookSize.h"
#include "uJob.h"
#include "uPictureChecks.h"
#include "uPublishChecks.h"

#include <QString>
#include <QStringList>

enum TPublishPage { pgSelectKeystore = 0, pgSelectKey = 1, pgNewKey = 2, pgCreateAndSign = 3, pgSignResult = 4 };

// Owner fields of a new key, in the order of the page and of the distinguished name.
enum TOwnerField { ofCN, ofOU, ofO, ofL, ofST, ofC, OwnerFieldCount };

struct TWizardState {
    int page = pgSelectKeystore;
    bool busy = false;  // a key store operation or the build runs

    // SelectKeystore
    bool useExistingStore = true;
    QString location;
    bool locationIsFile = false;
    QString password;

    // SelectKey
    QStringList listedAliases; // the store's keys, as listed
    QString alias;
    QString keyPassword;

    // NewKey
    QString newLocation;
    bool newLocationExists = false;
    QString newPassword;
    QString newConfirm;
    QString validity;
    QStringList owner = QStringList(OwnerFieldCount); // indexed by TOwnerField

    // CreateAndSign; whatever app.appType says, the plain book is built
    TBook app;
    bool destinationIsFolder = false;
};

struct TWizardView {
    bool back = false;
    bool next = false;
    bool finish = false;
    bool cancel = false;       // while busy, Cancel stops the running work
    bool storeFields = false;  // location and password of an existing store
    bool pageFields = true;    // the current page's entries; locked while busy
};

// Shortest password a key store takes.
inline constexpr int MinPasswordLength = 6;
// Shortest validity of a new key, in years: what app stores ask of a signing key.
inline constexpr int MinValidityYears = 25;

TWizardView RefreshState(const TWizardState &state);
// The language entry of the first failing hint of the current page; 0 for none.
int ShowPageHint(const TWizardState &state);

// The validity text as whole years; 0 when it is not a whole number.
int ValidityYears(const QString &text);
// The destination renamed after the application: its folder and format kept, the file name
// following the name with the characters a file name cannot hold removed.
QString DestinationForName(const QString &destination, const QString &appName);
// ".apk" or ".aab".
QString BookFileSuffix(TBookFormat format);
// The destination in another format: the same file name with the format's suffix.
QString DestinationForFormat(const QString &destination, TBookFormat format);

// What the application page shows of the book's size: the estimate, what passes the store's
// limit, and whether to offer the switch that keeps JPEG photos as they are.
struct TSizeView {
    QString text;
    bool offerKeepJpeg = false;
};
TSizeView SizeView(const TSizeEstimate &estimate, TBookFormat format, bool keepJpeg);
// What the size estimate's job hands back.
struct TSizeOutcome : TOutcome {
    TSizeEstimate estimate;
};
// The alias under which the wizard creates the key of a store: the file's title, in lower case.
QString KeyAliasOfStore(const QString &storePath);
// The one message naming every faulty picture and the icon, with the reasons as its details;
// empty when there is no fault.
struct TFaultReport {
    QString text;
    QString details;
};
TFaultReport PictureFaultReport(const QList<TPictureFault> &faults);
// What the last page says was made: the file, its size in MB and its pictures, and for a book
// over 100 MB built as an APK that the app store refuses it and how to make it smaller.
QString BookMadeText(const QString &apkPath, qint64 bytes, int pictures);
// Whether the key tool failed because the Java runtime cannot run it at all.
bool IsJavaRuntimeProblem(const QString &toolOutput);
