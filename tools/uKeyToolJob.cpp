/*
 * Runs key store operations (creating a store, checking its passwords, listing its keys) on the
 * job's worker thread and turns each into a TKeyToolResult. Each start method copies its arguments
 * into a closure that builds a TKeyTool and calls one operation with the job's stop token. start
 * wraps that closure so an EKeyStoreError becomes a result with its message, details and problem
 * instead of escaping the worker. The constructor forwards fJob's finished signal, with its
 * outcome, as this object's finished signal.
 */
#include "uKeyToolJob.h"

#include "AppErrors.h"
#include "uKeyTool.h"

namespace {

TKeyToolResult Answer(bool ok, QStringList keys = {})
{
    TKeyToolResult result;
    result.ok = ok;
    result.keys = std::move(keys);
    return result;
}

TKeyToolResult Answer(const TKeyStoreCheck &check)
{
    // A check that ran counts as ok only when its problem is none; the tool's report becomes the
    // details only when it did not pass.
    TKeyToolResult result = Answer(check.problem == TKeyStoreProblem::none);
    result.problem = check.problem;
    if (!result.ok)
        result.details = check.report;
    return result;
}

TKeyToolResult Create(const TNewKeyStore &store, std::stop_token stop)
{
    TKeyTool tool;
    tool.setKeyPath(store.keyPath);
    tool.setKeyPassword(store.keyPassword);
    tool.setValidity(store.validity);
    tool.setCreatorName(store.creatorName);
    tool.setOrganizationalUnit(store.organizationalUnit);
    tool.setOrganizational(store.organizational);
    tool.setCityOrLocality(store.cityOrLocality);
    tool.setStateOrProvince(store.stateOrProvince);
    tool.setCountryCode(store.countryCode);
    tool.CreateKey(std::move(stop));
    // The new key's alias is the only entry in keys. A failed creation never reaches this line,
    // because start turns its EKeyStoreError into a result.
    return Answer(true, {tool.KeyName()});
}

} // namespace

TKeyToolJob::TKeyToolJob(QObject *parent) : QObject(parent)
{
    connect(&fJob, &TJobBase::finished, this, [this] { emit finished(fJob.outcome()); });
}

bool TKeyToolJob::startCreate(const TNewKeyStore &store)
{
    // The store is captured by value, because the closure runs on the worker after this call has
    // returned.
    return start([store](std::stop_token stop) { return Create(store, std::move(stop)); });
}

bool TKeyToolJob::startValidateStorePassword(const QString &store, const QString &password)
{
    return start([store, password](std::stop_token stop) {
        return Answer(TKeyTool().CheckStorePassword(store, password, std::move(stop)));
    });
}

bool TKeyToolJob::startValidateKeyPassword(const QString &store, const QString &password, const QString &alias,
                                           const QString &keyPassword)
{
    return start([store, password, alias, keyPassword](std::stop_token stop) {
        return Answer(TKeyTool().CheckKeyPassword(store, password, alias, keyPassword, std::move(stop)));
    });
}

bool TKeyToolJob::startListKeys(const QString &store, const QString &password)
{
    return start([store, password](std::stop_token stop) {
        // A listing that returns is ok; a listing that fails arrives here as an EKeyStoreError,
        // which start converts.
        return Answer(true, TKeyTool().ListKeys(store, password, std::move(stop)));
    });
}

// A key store problem stays readable as a value beside the message.
bool TKeyToolJob::start(const std::function<TKeyToolResult(std::stop_token)> &work)
{
    return fJob.start([work](const TJobContext &context) {
        try {
            return work(context.stop);
        } catch (const EKeyStoreError &error) {
            TKeyToolResult result;
            result.message = error.message();
            result.details = error.details();
            result.problem = error.problem();
            return result;
        }
    });
}
