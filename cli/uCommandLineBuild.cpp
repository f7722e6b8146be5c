#include "uCommandLineBuild.h"

#include "AppErrors.h"
#include "AppUtils.h"
#include "uBookSize.h"
#include "uBuildJob.h"
#include "uBuildPlan.h"
#include "uBuildReport.h"
#include "uCommandLineOptions.h"
#include "uCommandLineWording.h"
#include "uConsole.h"
#include "uInterrupt.h"
#include "uJob.h"
#include "uKeyStoreAccess.h"
#include "uLangIds.h"
#include "uLanguage.h"
#include "uProcess.h"
#include "uToolSession.h"

#include <QEventLoop>
#include <utility>

namespace {

// Runs the build job to its end; Ctrl+C cancels it (and the key check), says so at once, and the
// job cleans up before it ends. With `keyCheck`, the key store is checked while the build runs:
// a key that turns out unusable cancels the build, and the check's message, which says what is
// wrong, is the one raised.
TBuildResult RunBuild(const TBuildInput &input, const TConsole &console, const std::shared_ptr<TToolSession> &tools,
                      TJob<TOutcome> *keyCheck = nullptr)
{
    TBuildJob job;
    TInterruptWatcher interrupt;
    QEventLoop loop;
    TBuildResult result;
    bool built = false;
    const auto quitWhenBothEnded = [&] {
        if (built && !(keyCheck && keyCheck->isRunning()))
            loop.quit();
    };
    if (keyCheck) {
        QObject::connect(keyCheck, &TJobBase::finished, &loop, [&] {
            // A check cut short by the build's own failure must not turn that failure into a cancel.
            if (!keyCheck->outcome().ok && !keyCheck->outcome().cancelled)
                job.cancel();
            quitWhenBothEnded();
        });
    }
    bool cancelling = false;
    QObject::connect(&interrupt, &TInterruptWatcher::interrupted, &job, [&] {
        if (!std::exchange(cancelling, true))
            console.progress(LangText(lang::lsBuildCancelling));
        job.cancel();
        if (keyCheck)
            keyCheck->cancel();
    });
    QObject::connect(&job, &TBuildJob::message, [&console](const QString &text) { console.progress(text); });
    QObject::connect(&job, &TBuildJob::pictureProgress, [&console](int done, int total) {
        console.progress(QStringLiteral("picture %1 of %2").arg(done).arg(total));
    });
    QObject::connect(&job, &TBuildJob::finished, &loop, [&](const TBuildResult &finished) {
        result = finished;
        built = true;
        quitWhenBothEnded();
    });
    job.start(input, tools);
    loop.exec();
    // A check the failing build cut short (their Java process ends with the build) has nothing to say.
    if (keyCheck && !keyCheck->outcome().ok && !keyCheck->outcome().cancelled)
        throw EAppError(keyCheck->outcome().message, keyCheck->outcome().details);
    return result;
}

// With the key named, opening the key store needs nothing from the build, and the build's
// signer waits for its archive anyway: both run at once.
bool ChecksKeyBesideBuild(const TBuildRequest &request)
{
    return !request.newKeystore && !request.check && !request.alias.isEmpty();
}

// Makes or opens the key store; returns the key that signs.
TSigningKey PrepareKeyStore(const TBuildRequest &request, const TBuildPlan &plan, const TPasswords &passwords,
                            const TConsole &console, const std::shared_ptr<TToolSession> &tools)
{
    if (!request.newKeystore)
        return OpenKeyStore(plan.keystore, request.alias, passwords, console, tools);
    if (request.check)
        return NamedKey(plan.keystore,
                        ExtractFileTitle(plan.keystore).toLower() + QStringLiteral(" (a new key store, not made by --check)"),
                        passwords);
    return MakeKeyStore(plan.keystore, *ParseOwner(request.owner), passwords.store, console, tools);
}

int Build(const TBuildRequest &request, const TConsole &console)
{
    const TBuildPlan plan = MakePlan(request);
    for (const QString &note : plan.notes)
        console.note(note);
    const TPasswords passwords = GetPasswords(request, console);
    // One Java process checks the key and serves the whole build, which opens the store once.
    const auto tools = std::make_shared<TToolSession>(SessionEnvironment(NamedKey(plan.keystore, {}, passwords)));
    TBuildResult result;
    if (ChecksKeyBesideBuild(request)) {
        TJob<TOutcome> keyCheck;
        keyCheck.start([&](const TJobContext &context) {
            OpenKeyStore(plan.keystore, request.alias, passwords, console, tools, context.stop);
            console.timing(QStringLiteral("The key store is ready."));
            return TOutcome::Succeeded();
        });
        result = RunBuild(BuildInputOf(plan, NamedKey(plan.keystore, request.alias, passwords)), console, tools,
                          &keyCheck);
        // A build that fails first (the signer finds the same bad key) ends the Java process the
        // check shared with it; asked again on its own, the check says exactly what is wrong.
        if (!result.ok && !result.cancelled && keyCheck.outcome().cancelled)
            OpenKeyStore(plan.keystore, request.alias, passwords, console);
    } else {
        const TSigningKey key = PrepareKeyStore(request, plan, passwords, console, tools);
        console.timing(QStringLiteral("The key store is ready."));
        if (request.check) {
            PrintLine(stdout, PlanSummary(plan, key.alias));
            const TBookFormat format = FormatOf(plan.book.destination);
            PrintLine(stdout, QStringLiteral("  ") + SizeEstimateText(EstimateBookSize(plan.pictures, plan.book, format), format));
            return 0;
        }
        result = RunBuild(BuildInputOf(plan, key), console, tools);
    }
    if (result.cancelled) {
        PrintLine(stderr, result.message);
        return 130;
    }
    if (!result.ok)
        throw EAppError(CommandLineWording(result.message), result.details);
    console.timing(QStringLiteral("The app is signed and aligned."));
    if (request.json) {
        PrintLine(stdout, QString::fromUtf8(ReportJson(ReportOf(plan, result, console.seconds()))));
    } else {
        PrintLine(stdout, result.apkPath);
        PrintLine(stdout, QStringLiteral("SHA-256 certificate fingerprint: ") + result.certificateSha256);
    }
    return 0;
}

} // namespace

int RunCommandLineBuild(const QStringList &arguments)
{
    // Before the arguments: a refused option may be told in a sentence of the language file.
    LoadLanguageStrings(LangStrings, LangStringCount - 1, GetExeFolder() + QStringLiteral("Language/English.lng"),
                        QStringLiteral("Strings"));
    const TParsedArguments parsed = ParseBuildArguments(arguments);
    switch (parsed.action) {
    case TParsedArguments::TAction::help:
        PrintLine(stdout, BuildUsageText());
        return 0;
    case TParsedArguments::TAction::version:
        PrintLine(stdout, QStringLiteral("tessaly-build %1").arg(GetVersionText().trimmed()));
        return 0;
    case TParsedArguments::TAction::usageError:
        PrintLine(stderr, parsed.error + QStringLiteral("\nTry tessaly-build --help."));
        return 2;
    case TParsedArguments::TAction::build:
        break;
    }
    const TBuildRequest &request = parsed.request;
    const TConsole console(request.quiet, request.verbose);
    FindJre();
    try {
        return Build(request, console);
    } catch (const EUsage &usage) {
        PrintLine(stderr, usage.message);
        return 2;
    } catch (const EAppError &error) {
        PrintLine(stderr, CommandLineWording(error.message()));
        if (!error.details().isEmpty())
            PrintLine(stderr, request.verbose ? error.details()
                                              : QStringLiteral("Run with --verbose to see the tool's report."));
        return 1;
    }
}
