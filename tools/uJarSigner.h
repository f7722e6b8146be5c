#pragma once

// Signs a packed archive with a key from a key store and aligns it into the finished APK.

#include "uSigningKey.h"

#include <QObject>
#include <QString>
#include <memory>
#include <stop_token>

class TToolSession;

// Whether the signer's output reports a failure: it names the signer or an exception.
bool IsSignerFailure(const QString &output);
// Whether the signer confirmed the signature (or, asked to prepare, the key): no failure
// reported and its success line printed.
bool IsSignerSuccess(const QString &output);

// Whether the aligner's output holds its verification word, spelt exactly as it prints it.
bool IsAlignerSuccess(const QString &output);

// Runs JarSigner.jar and the aligner from the Tools folder beside the executable.
class TJarSigner : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString toolPath MEMBER fToolPath)

public:
    explicit TJarSigner(QObject *parent = nullptr);

    // A stop request ends a running signer or aligner and raises ECancelled.
    void setStopToken(std::stop_token stop) { fStop = std::move(stop); }
    // The build's tool session, which signs in place of a tool of its own when it holds the key's passwords.
    void setSession(std::shared_ptr<TToolSession> session) { fSession = std::move(session); }

    // Reads the key and readies the signer in the session, so that the signature after it
    // starts at once; raises EAppError as a signature would when the key cannot sign.
    void prepare(const TSigningKey &key);

    // Signs apkFile in place, writes it aligned to destApk (moved there when it is aligned
    // already and on the same file system, else copied) and deletes apkFile. Raises EAppError
    // on every failure; then apkFile stays and destApk is as it was.
    void signApkFile(const TSigningKey &key, const QString &apkFile, const QString &destApk);

    // Signs `archive` (an app bundle) in place with a JAR signature alone. Raises EAppError on
    // every failure; the archive then stays as it was.
    void signJarFile(const TSigningKey &key, const QString &archive);

private:
    void sign(const TSigningKey &key, const QString &apkFile, bool jarOnly = false);
    void runSigner(const TSigningKey &key, const QStringList &arguments);
    void align(const QString &apkFile, const QString &destApk);
    // The aligner's check alone, which reads the archive's headers and copies nothing.
    bool isAligned(const QString &apkFile) const;

    QString fToolPath;
    std::stop_token fStop;
    std::shared_ptr<TToolSession> fSession;
};
