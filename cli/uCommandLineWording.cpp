/*
 * Rewords messages taken from the language file so that their advice names command-line options
 * instead of the window. CommandLineWording finds each listed entry's advice, the text after its
 * first CR LF, inside a message and swaps in the option-based advice, filling %1 with a password
 * variable's name where one is given. IdentityCheckText swaps whole entries for their command-line
 * text and falls back to the entry itself. PlainToolReason picks one readable line out of a tool's
 * output.
 */
#include "uCommandLineWording.h"

#include "uLangIds.h"
#include "uPasswordVariables.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The break that language entries put between a message and its advice.
const QString LineBreak = QStringLiteral("\r\n");

// The advice after the first line break of these entries speaks of the window. An advice that
// names a password's environment variable has it in place of "%1".
const struct {
    int entry;
    const char *advice;
    const char *variable = nullptr;
} AdviceRewrites[] = {
    {lang::lsBuildConvertFailed, "Check that the picture opens in an image viewer, or leave it out of the book."},
    {lang::lsBuildNotAPicture, "Check that it opens in an image viewer, or leave it out of the book."},
    {lang::lsBuildPictureTooLarge, "Make it smaller in an image editor, or leave it out of the book."},
    {lang::lsBuildThumbnailFailed,
     "Check that the picture opens in an image viewer, or build without thumbnails (--no-thumbnails)."},
    {lang::lsSignFailed, "Check the key store, --alias and the passwords; --verbose shows the signing tool's report."},
    {lang::lsManifestToolFailed,
     "Check --name, --package and --version-name; --verbose shows the manifest tool's report."},
    {lang::lsKeyToolCreateFailed, "Check --keystore and the password; --verbose shows the key tool's report."},
    {lang::lsKeyToolReadFailed, "Check --keystore and the password; --verbose shows the key tool's report."},
    {lang::lsNotAKeyStore,
     "Give the key store file you sign your app with (--keystore FILE), or put back a copy from your backup."},
    {lang::lsNoKeyStoreFile, "Check --keystore, or make a new key store with --new-keystore."},
    {lang::lsWrongStorePassword, "Give the right one with --storepass-file FILE or %1.", StorePasswordVariable},
    {lang::lsKeyNotInStore, "Give one of them with --alias."},
    {lang::lsKeyStoreNoKeys,
     "Give the key store that holds your signing key with --keystore, or make a new one with --new-keystore."},
    {lang::lsWrongKeyPassword, "When it differs from the store's, give it with --keypass-file FILE or %1.",
     KeyPasswordVariable},
    {lang::lsBundleTooLarge, "Add --keep-jpeg, or a smaller --max-side (2560 suits most phones), and build again."},
};

const struct {
    int entry;
    const char *text;
} IdentityRewrites[] = {
    {lang::lsNoApplicationName, "The book has no name: give one with --name NAME."},
    {lang::lsNoVersionName, "The version name is empty: give one with --version-name, e.g. 1.0."},
    {lang::lsNoDestination, "Give the destination APK file with -o FILE.apk."},
    // The window's entry speaks of the last part; --package takes the whole name.
    {lang::lsPackageNameRule, "The package name must have two or more parts joined by dots, each beginning with a letter "
                              "followed only by letters, digits or underscores, and at most 127 characters in all, "
                              "e.g. --package com.example.album."},
};

} // namespace

QString CommandLineWording(const QString &message)
{
    QString text = message;
    for (const auto &rewrite : AdviceRewrites) {
        // section from field 1 onward keeps everything after the first CR LF, later breaks
        // included. An entry with no break gives an empty advice, which is skipped, since an empty
        // text is contained in every message.
        const QString advice = LangText(rewrite.entry).section(LineBreak, 1);
        if (!advice.isEmpty() && text.contains(advice))
            text.replace(advice, rewrite.variable ? QString::fromUtf8(rewrite.advice).arg(QLatin1String(rewrite.variable))
                                                  : QString::fromUtf8(rewrite.advice));
    }
    return text;
}

QString IdentityCheckText(int entry)
{
    for (const auto &rewrite : IdentityRewrites)
        if (rewrite.entry == entry)
            return QString::fromUtf8(rewrite.text);
    return LangText(entry);
}

QString PlainToolReason(const QString &output)
{
    // Matches a Java class name ending in Exception or Error, with or without a package, and its
    // colon: "java.io.IOException: " and "SomeError: " both match.
    static const QRegularExpression javaClass(
        QStringLiteral("\\b(?:[a-z_][\\w$]*\\.)*(?:[A-Z][\\w$]*)?(?:Exception|Error):\\s*"));
    // A leading "WORD error:" as a tool prints it, in any case; the anchor limits it to the start
    // of the text.
    static const QRegularExpression toolPrefix(QStringLiteral("^\\s*\\w+ error:\\s*"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    QString reason;
    // The first line holding an exception or a tool's error prefix is taken as the reason; when
    // there is none, the last line is used.
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("Exception")) || line.contains(toolPrefix)) {
            reason = line;
            break;
        }
    }
    if (reason.isEmpty() && !lines.isEmpty())
        reason = lines.constLast();
    // Example: "tool error: java.io.IOException: bad input." loses its prefix, then the class
    // name, leaving "bad input."; the loop below then drops the final dot.
    reason = reason.remove(toolPrefix).remove(javaClass).trimmed();
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char(':')))
        reason.chop(1);
    // Empty output, or a chosen line made only of prefix and class name, ends here.
    return reason.isEmpty() ? QStringLiteral("the tool gave no reason") : reason;
}
