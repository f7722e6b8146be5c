#pragma once

// What the command-line builder was asked to do, parsed from its arguments.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct TBuildRequest {
    QString projectFile;          // empty: build `pictures`
    QString name;
    QStringList pictures;         // files or folders, in order
    QString output;
    QString keystore;
    QString alias;
    bool newKeystore = false;
    QString owner;                // "CN=..., O=..." for a new key store
    QString package;              // a whole package name, split at its last dot
    std::optional<int> versionCode;
    QString versionName;
    QString icon;
    std::optional<bool> thumbnails;
    std::optional<bool> keepJpeg; // set: JPEG photos stay JPEG
    std::optional<int> maxSide;   // the largest picture side; 0: pictures as they are
    QString storePasswordFile;    // the password is the file's first line
    QString keyPasswordFile;
    bool force = false;           // replace a destination of a higher version code
    bool bundle = false;          // an app bundle (.aab) for the store rather than an APK
    bool check = false;           // check everything and open the key store, build nothing
    bool json = false;            // the result as one JSON object on standard output
    bool quiet = false;
    bool verbose = false;         // timings, the key store's keys, a failed tool's report
};

struct TParsedArguments {
    enum class TAction { build, help, version, usageError } action = TAction::usageError;
    TBuildRequest request;
    QString error; // for usageError
};

TParsedArguments ParseBuildArguments(const QStringList &arguments);
QString BuildUsageText();

// Splits "CN=Ann Lee, OU=Books, O=Zenvo, L=Town, ST=State, C=DE" into the six owner parts, in
// that order; unknown labels are refused (empty result).
std::optional<std::array<QString, 6>> ParseOwner(const QString &owner);
