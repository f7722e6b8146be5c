#include "uJarSigner.h"

#include "AppErrors.h"
#include "uLangIds.h"
#include "uPasswordVariables.h"
#include "uProcess.h"
#include "uToolSession.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

// Bounds on silence. The signer in a session reports how far it read every second, so minutes
// without a word mean it hangs; the aligner and a signer of its own only speak at the end.
constexpr std::chrono::seconds SessionSignerTimeout{300};
constexpr std::chrono::seconds SignerTimeout{3600};
constexpr std::chrono::seconds AlignerTimeout{3600};

// The line that says why the aligner failed, for the message; the whole report goes to the details.
QString LastLine(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QStringLiteral("The aligner printed nothing.") : lines.constLast().trimmed();
}

// The signer's own reason, written for people, for the message; its whole report goes to the details.
QString SignerReason(const QString &output)
{
    static const QString Marker = QStringLiteral("jarsigner error: ");
    const qsizetype at = output.indexOf(Marker);
    if (at >= 0)
        return output.mid(at + Marker.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (output.trimmed().isEmpty())
        return QStringLiteral("The signing tool ended without a word.");
    return QStringLiteral("The signing tool did not confirm the signature.");
}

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

bool IsSignerSuccess(const QString &output)
{
    return !IsSignerFailure(output) && (output.contains(QStringLiteral("Signed with APK signature schemes")) ||
                                        output.contains(QStringLiteral("Signed with a JAR signature.")) ||
                                        output.contains(QStringLiteral("The key is ready.")));
}

bool IsAlignerSuccess(const QString &output) { return output.contains(QStringLiteral("succesful")); }

bool TJarSigner::isAligned(const QString &apkFile) const
{
    quint32 exitCode = 0;
    QString output;
    RunAndCapture({fToolPath + QStringLiteral("zipalign"), {QStringLiteral("-c"), QStringLiteral("4"), apkFile}, {}},
                  exitCode, fToolPath, output, {fStop, AlignerTimeout});
    return IsAlignerSuccess(output);
}

TJarSigner::TJarSigner(QObject *parent) : QObject(parent), fToolPath(GetToolsFolder()) {}

void TJarSigner::signApkFile(const TSigningKey &key, const QString &apkFile, const QString &destApk)
{
    if (!QFileInfo::exists(apkFile))
        throw EAppError(QStringLiteral("File \"%1\" not exists.").arg(apkFile));
    sign(key, apkFile);
    align(apkFile, destApk);
    QFile::remove(apkFile);
}

void TJarSigner::signJarFile(const TSigningKey &key, const QString &archive)
{
    if (!QFileInfo::exists(archive))
        throw EAppError(QStringLiteral("File \"%1\" not exists.").arg(archive));
    sign(key, archive, true);
}

void TJarSigner::sign(const TSigningKey &key, const QString &apkFile, bool jarOnly)
{
    runSigner(key, (jarOnly ? QStringList{QStringLiteral("-jar")} : QStringList()) + QStringList{apkFile, key.alias});
}

void TJarSigner::prepare(const TSigningKey &key)
{
    runSigner(key, {QStringLiteral("-prepare"), key.alias});
}

void TJarSigner::runSigner(const TSigningKey &key, const QStringList &arguments)
{
    const QStringList toolArguments =
        QStringList{QStringLiteral("-verbose"), QStringLiteral("-keystore"), key.storePath,
                    QStringLiteral("-storepass:env"), StorePasswordVariable, QStringLiteral("-keypass:env"),
                    KeyPasswordVariable} +
        arguments;
    const QHash<QString, QString> passwords = {{StorePasswordVariable, key.storePassword},
                                               {KeyPasswordVariable, key.keyPassword}};
    QString output;
    if (fSession && fSession->serves(passwords)) {
        output = fSession->run(QStringLiteral("jarsigner"), toolArguments, {fStop, SessionSignerTimeout},
                               QStringLiteral("JarSigner.jar")).output;
    } else {
        TCommand command = JavaCommand.For(QStringLiteral("JarSigner.jar"), toolArguments, TJavaWork::digesting);
        command.environment.insert(passwords);
        quint32 exitCode = 0;
        RunAndCapture(command, exitCode, fToolPath, output, {fStop, SignerTimeout});
    }
    if (!IsSignerSuccess(output))
        throw EAppError(LangFormat(lang::lsSignFailed, {SignerReason(output)}), output);
}

// An archive that is aligned already, as the build writes it, only moves into place: aligning
// it would copy it byte for byte. Otherwise the aligner writes beside the destination and the
// result replaces the destination only after the aligner has verified it, so a failed run
// leaves an existing destination as it was.
void TJarSigner::align(const QString &apkFile, const QString &destApk)
{
    if (isAligned(apkFile)) {
        QString ignored;
        if (ReplaceFile(apkFile, destApk, ignored))
            return;
    }
    const QString alignedFile = destApk + QStringLiteral(".aligning");
    const TCommand command{fToolPath + QStringLiteral("zipalign"),
                           {QStringLiteral("-f"), QStringLiteral("-v"), QStringLiteral("4"), apkFile, alignedFile},
                           {}};
    quint32 exitCode = 0;
    QString output;
    try {
        RunAndCapture(command, exitCode, fToolPath, output, {fStop, AlignerTimeout});
    } catch (...) {
        QFile::remove(alignedFile);
        throw;
    }
    if (!IsAlignerSuccess(output)) {
        QFile::remove(alignedFile);
        throw EAppError(LangFormat(lang::lsSignAlignFailed, {apkFile, LastLine(output)}), output);
    }
    QString error;
    if (!ReplaceFile(alignedFile, destApk, error)) {
        QFile::remove(alignedFile);
        throw EAppError(QStringLiteral("The finished app package could not be written to \"%1\": %2. "
                                       "Check that the folder is writable and the file is not in use.")
                            .arg(destApk, error));
    }
}
