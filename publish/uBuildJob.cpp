/*
 * Runs a book build on a job's worker. The start lambda hands the input and tool session to Build,
 * which wires a TFlipImagePublish to the job context's stop token, messages and progress, and then
 * makes an APK or a bundle. The constructor turns the job's progress reports into picture progress
 * or messages, and forwards `finished` with the job's outcome.
 */
#include "uBuildJob.h"

#include "uApkCertificate.h"
#include "uAppBundle.h"
#include "uBundlePublish.h"
#include "uFlipImagePublish.h"
#include "uPictureMemory.h"

namespace {

TBuildResult Build(const TBuildInput &input, std::shared_ptr<TToolSession> tools, const TJobContext &context)
{
    TFlipImagePublish publisher(input, [&context](const QString &text) { context.say(text); });
    publisher.setStopToken(context.stop);
    publisher.setToolSession(std::move(tools));
    publisher.setPictureProgress([&context](int done, int total) { context.progress(done, total); });
    TBuildResult result;
    // The destination's name picks the bundle path. PublishBundle also reports its own step
    // through the same `say`.
    result.apkPath = IsBundlePath(input.book.destination)
                         ? PublishBundle(publisher, context.stop, [&context](const QString &text) { context.say(text); })
                         : publisher.PublishApplication();
    // The fingerprint is read from the file just built. `ok` is set only once every step has
    // returned.
    result.certificateSha256 = SigningCertificateFingerprint(result.apkPath);
    result.ok = true;
    return result;
}

} // namespace

TBuildJob::TBuildJob(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TBuildResult>();
    fJob.setUnexpectedWording(
        [](const QString &what) { return QStringLiteral("The build failed unexpectedly: %1").arg(what); });
    connect(&fJob, &TJobBase::progress, this, [this](int done, int total, const QString &text) {
        // A report without text counts as picture progress; a report with text becomes a message.
        if (text.isEmpty())
            emit pictureProgress(done, total);
        else
            emit message(text);
    });
    connect(&fJob, &TJobBase::finished, this, [this] { emit finished(fJob.outcome()); });
}

bool TBuildJob::start(TBuildInput input, std::shared_ptr<TToolSession> tools)
{
    return fJob.start([input = std::move(input), tools = std::move(tools)](const TJobContext &context) {
        // Whatever way the build ends, its memory goes back here, off the window's thread.
        struct TRelease {
            ~TRelease() { ReleasePictureBuffers(); }
        } release;
        return Build(input, tools, context);
    });
}
