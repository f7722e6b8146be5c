/*
 * Stores secrets in the system keychain through QtKeychain. Each job is run synchronously inside a
 * local event loop. After the first keychain failure, all further writes go to an in-memory store
 * for the rest of the run. Reads check that in-memory store first.
 */
#include "uKeychainStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString KeychainService = QStringLiteral("Tessaly");
constexpr int KeychainTimeoutMs = 10000;

// Runs one keychain job to its end. A job that never answers counts as a failure.
bool RunJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // After 10 seconds the loop quits with finished still false, so a hung keychain counts as a
    // failure.
    QTimer::singleShot(KeychainTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A backend that finishes inside start() has already set finished, so the loop is skipped.
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

class TKeychainSecretStore : public ISecretStore {
public:
    std::optional<QString> read(const QString &key) override
    {
        // Values kept in memory during this run take precedence over the keychain.
        if (auto kept = fFallback.read(key))
            return kept;
        if (fKeychainFailed)
            return std::nullopt;
        QKeychain::ReadPasswordJob job(KeychainService);
        job.setKey(key);
        if (RunJob(job))
            return job.textData();
        // A key that is simply absent is not a failure. Any other error switches the store to
        // memory.
        if (job.error() != QKeychain::EntryNotFound)
            fKeychainFailed = true;
        return std::nullopt;
    }

    void write(const QString &key, const QString &value) override
    {
        if (!fKeychainFailed && WriteToKeychain(key, value)) {
            // After a successful keychain write, the in-memory copy is overwritten with an empty
            // value.
            fFallback.write(key, {});
            return;
        }
        fKeychainFailed = true;
        fFallback.write(key, value);
    }

private:
    static bool WriteToKeychain(const QString &key, const QString &value)
    {
        // An empty value deletes the entry, and deleting an entry that does not exist still counts
        // as success.
        if (value.isEmpty()) {
            QKeychain::DeletePasswordJob job(KeychainService);
            job.setKey(key);
            return RunJob(job) || job.error() == QKeychain::EntryNotFound;
        }
        QKeychain::WritePasswordJob job(KeychainService);
        job.setKey(key);
        job.setTextData(value);
        return RunJob(job);
    }

    TMemorySecretStore fFallback;
    bool fKeychainFailed = false;
};

} // namespace

std::unique_ptr<ISecretStore> MakeSystemSecretStore()
{
    return std::make_unique<TKeychainSecretStore>();
}
