#include "uKeyToolJob.h"

#include "AppErrors.h"
#include "uKeyTool.h"

#include <exception>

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
    TKeyToolResult result = Answer(check.problem == TKeyStoreProblem::none);
    result.problem = check.problem;
    if (!result.ok)
        result.details = check.report;
    return result;
}

// Nothing raised on the worker crosses into the caller's thread: it becomes the result.
TKeyToolResult Guarded(const std::function<TKeyToolResult(std::stop_token)> &work, std::stop_token stop)
{
    TKeyToolResult result;
    try {
        return work(std::move(stop));
    } catch (const ECancelled &error) {
        result.message = error.message();
        result.cancelled = true;
    } catch (const EKeyStoreError &error) {
        result.message = error.message();
        result.details = error.details();
        result.problem = error.problem();
    } catch (const EAppError &error) {
        result.message = error.message();
        result.details = error.details();
    } catch (const std::exception &error) {
        result.message = QString::fromLocal8Bit(error.what());
    }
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
    return Answer(true, {tool.KeyName()});
}

} // namespace

TKeyToolJob::TKeyToolJob(QObject *parent) : QObject(parent)
{
    fPool.setMaxThreadCount(1);
}

TKeyToolJob::~TKeyToolJob()
{
    cancel();
    fPool.waitForDone();
}

bool TKeyToolJob::startCreate(const TNewKeyStore &store)
{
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
        return Answer(true, TKeyTool().ListKeys(store, password, std::move(stop)));
    });
}

void TKeyToolJob::cancel() { fStop.request_stop(); }

bool TKeyToolJob::start(TWork work)
{
    if (fRunning)
        return false;
    fRunning = true;
    fStop = std::stop_source();
    fPool.start([this, work = std::move(work), stop = fStop.get_token()] {
        const TKeyToolResult result = Guarded(work, stop);
        // Handed to the job's own thread, where the running flag lives; the destructor waits
        // for this worker, and an event left for a destroyed job is dropped with it.
        QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
    });
    return true;
}

void TKeyToolJob::finish(const TKeyToolResult &result)
{
    fRunning = false;
    emit finished(result);
}
