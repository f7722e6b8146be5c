#include "uJarSigner.h"

#include "AppErrors.h"
#include "uLangIds.h"
#include "uProcess.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

// The signer reads the passwords from these variables of its own environment, never from its
// arguments, which any user of the machine can see.
const QString StorePasswordVariable = QStringLiteral("TESSALY_STORE_PASSWORD");
const QString KeyPasswordVariable = QStringLiteral("TESSALY_KEY_PASSWORD");

// Replaces `to` in one step, also when it exists (QFile::rename refuses an existing target).
bool ReplaceFile(const QString &from, const QString &to, QString &error)
{
    std::error_code code;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), code);
    error = QString::fromStdString(code.message());
    return !code;
}

} // namespace

bool IsSignerFailure(const QString &output)
{
    return JavaToolFailed(output) || output.contains(QStringLiteral("jarsigner"));
}

bool IsAlignerSuccess(const QString &output) { return output.contains(QStringLiteral("succesful")); }

TJarSigner::TJarSigner(QObject *parent) : QObject(parent), fToolPath(GetToolsFolder()) {}

void TJarSigner::signApkFile(const QString &storeFile, const QString &storePassword, const QString &keyName,
                             const QString &keyPassword, const QString &apkFile, const QString &destApk)
{
    if (!QFileInfo::exists(apkFile))
        throw EAppError(QStringLiteral("File \"%1\" not exists.").arg(apkFile));
    sign(storeFile, storePassword, keyName, keyPassword, apkFile);
    align(apkFile, destApk);
    QFile::remove(apkFile);
}

void TJarSigner::sign(const QString &storeFile, const QString &storePassword, const QString &keyName,
                      const QString &keyPassword, const QString &apkFile)
{
    TCommand command = JavaCommand.For(QStringLiteral("JarSigner.jar"),
                                       {QStringLiteral("-verbose"), QStringLiteral("-keystore"), storeFile,
                                        QStringLiteral("-storepass:env"), StorePasswordVariable,
                                        QStringLiteral("-keypass:env"), KeyPasswordVariable, apkFile, keyName});
    command.environment.insert(StorePasswordVariable, storePassword);
    command.environment.insert(KeyPasswordVariable, keyPassword);
    quint32 exitCode = 0;
    QString output;
    RunAndCapture(command, exitCode, fToolPath, output);
    if (IsSignerFailure(output))
        throw EAppError(output);
}

// The aligner writes beside the destination and the result replaces the destination only
// after the aligner has verified it, so a failed run leaves an existing destination as it was.
void TJarSigner::align(const QString &apkFile, const QString &destApk)
{
    const QString alignedFile = destApk + QStringLiteral(".aligning");
    const TCommand command{fToolPath + QStringLiteral("zipalign"),
                           {QStringLiteral("-f"), QStringLiteral("-v"), QStringLiteral("4"), apkFile, alignedFile},
                           {}};
    quint32 exitCode = 0;
    QString output;
    RunAndCapture(command, exitCode, fToolPath, output);
    if (!IsAlignerSuccess(output)) {
        QFile::remove(alignedFile);
        throw EAppError(LangFormat(lang::lsSignAlignFailed, {apkFile, output}));
    }
    QString error;
    if (!ReplaceFile(alignedFile, destApk, error)) {
        QFile::remove(alignedFile);
        throw EAppError(QStringLiteral("The finished app package could not be written to \"%1\": %2. "
                                       "Check that the folder is writable and the file is not in use.")
                            .arg(destApk, error));
    }
}
