#include "uBuildJob.h"

#include "AppErrors.h"
#include "uApkCertificate.h"
#include "uFlipImagePublish.h"

TBuildJob::TBuildJob(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TBuildResult>();
    fPool.setMaxThreadCount(1);
}

TBuildJob::~TBuildJob()
{
    cancel();
    fPool.waitForDone();
}

bool TBuildJob::start(TBuildInput input)
{
    if (fRunning.exchange(true))
        return false;
    fStop = std::stop_source();
    fPool.start([this, input = std::move(input), stop = fStop.get_token()] {
        const TBuildResult result = Run(input, stop);
        fRunning.store(false);
        emit finished(result);
    });
    return true;
}

void TBuildJob::cancel() { fStop.request_stop(); }

TBuildResult TBuildJob::Run(const TBuildInput &input, std::stop_token stop)
{
    TBuildResult result;
    try {
        TFlipImagePublish publisher(input, [this](const QString &text) { emit message(text); });
        publisher.setStopToken(stop);
        publisher.setPictureProgress([this](int done, int total) { emit pictureProgress(done, total); });
        result.apkPath = publisher.PublishApplication(input.appType, input.publishId);
        result.certificateSha256 = SigningCertificateFingerprint(result.apkPath);
        result.ok = true;
    } catch (const ECancelled &cancelled) {
        result.cancelled = true;
        result.message = cancelled.message();
    } catch (const EAppError &error) {
        result.message = error.message();
        result.details = error.details();
    } catch (const std::exception &error) {
        result.message = QStringLiteral("The build failed unexpectedly: %1").arg(QString::fromLocal8Bit(error.what()));
    }
    return result;
}
